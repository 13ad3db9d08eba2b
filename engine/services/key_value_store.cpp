/*
 * Keeps typed values by key in a map that serves the reads, and can mirror changes to a storage
 * backend. Setting, deleting and clearing change the map at once and, while a backend is attached,
 * queue the same change; commitFrame later hands the queue over as one batch. Messages from the
 * backend go to the scene's log, and one of them can detach it, after which the values live in
 * memory only. Two histograms time the changes and the commits.
 */
#include "engine/services/key_value_store.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "engine/services/sqlite_store.h"

namespace eng {

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

double nanosSince(Clock::time_point start) {
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count();
}

// Length of the UTF-8 sequence at `s[i]` when it encodes a printable code
// point (U+00A0 and up, no surrogates), else 0. The C1 controls U+0080 to
// U+009F are left out on purpose: some terminals take U+009B as an escape.
size_t printableUtf8(std::string_view s, size_t i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b = byte(i);
    size_t n = 0;
    uint32_t cp = 0;
    // Lead bytes C0 and C1 could only start overlong forms, and F5 and up would pass U+10FFFF, so
    // they fall through to 0.
    if (b >= 0xC2 && b <= 0xDF) {
        n = 2;
        cp = b & 0x1Fu;
    } else if (b >= 0xE0 && b <= 0xEF) {
        n = 3;
        cp = b & 0x0Fu;
    } else if (b >= 0xF0 && b <= 0xF4) {
        n = 4;
        cp = b & 0x07u;
    } else {
        return 0;
    }
    if (i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k) {
        if ((byte(i + k) & 0xC0u) != 0x80u) return 0;
        // Each continuation byte adds six bits: C3 A9 starts with 3, and 3 << 6 | 0x29 gives 0xE9.
        cp = (cp << 6) | (byte(i + k) & 0x3Fu);
    }
    // The least code point that needs n bytes, indexed by n. E0 80 AF decodes to 0x2F, below
    // 0x800, and is refused as overlong.
    const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < least[n] || cp < 0xA0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return n;
}

}  // namespace

// Backslashes and quotes are escaped too, so the closing quote cannot be mistaken for text. A byte
// that starts no printable sequence is escaped alone, and decoding resumes at the next byte.
std::string escapedForLog(std::string_view text) {
    std::string out = "'";
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7F) {
            if (c == '\\' || c == '\'') out.push_back('\\');
            out.push_back(static_cast<char>(c));
            ++i;
            continue;
        }
        if (const size_t n = printableUtf8(text, i)) {
            out.append(text.substr(i, n));
            i += n;
            continue;
        }
        switch (c) {
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default: {
                char hex[5];
                std::snprintf(hex, sizeof hex, "\\x%02X", c);
                out += hex;
            }
        }
        ++i;
    }
    out.push_back('\'');
    return out;
}

void KeyValueStore::Histogram::add(double ns) {
    // Clamped while still a double, so a very long sample lands in the last bucket instead of
    // indexing past the array.
    const auto bucket = std::min<double>(kBuckets - 1, ns / kStepNs);
    ++counts[static_cast<size_t>(bucket)];
    ++total;
    maxNs = std::max(maxNs, ns);
}

double KeyValueStore::Histogram::p99Us() const {
    if (total == 0) return 0;
    // The smallest bucket bound that 99% of the samples stay within.
    const uint64_t wanted = total - total / 100;
    uint64_t seen = 0;
    for (int b = 0; b < kBuckets; ++b) {
        seen += counts[static_cast<size_t>(b)];
        // With 250 samples, wanted is 250 - 2 = 248. Below 100 samples the division gives 0, so
        // the slowest sample's bucket decides.
        if (seen >= wanted) {
            // The last bucket has no upper bound of its own, so the largest sample stands in for
            // it.
            const double bound = b == kBuckets - 1 ? maxNs : (b + 1) * kStepNs;
            return std::min(bound, maxNs) / 1000.0;
        }
    }
    return maxNs / 1000.0;
}

KeyValueStore::KeyValueStore(Scene& scene) : scene_(scene) {}

KeyValueStore::~KeyValueStore() {
    close();
}

bool KeyValueStore::persistent() const {
    return backend_ != nullptr;
}

KeyValueStore::OpenResult KeyValueStore::open(const fs::path& path, StoreWriteMode mode) {
    // Closing first commits the old store's pending changes before the file is read, which matters
    // when the same path is reopened. If opening yields no backend, the store stays empty and in
    // memory.
    close();
    values_.clear();
    pending_.clear();
    SqliteOpening opening = openSqliteStore(path, mode);
    for (const std::string& line : opening.lines) scene_.log().write(line);
    if (opening.backend) {
        attach(std::move(opening.backend), std::move(opening.values));
        // Set after attach, because attach calls close, which clears the path.
        path_ = path;
    }
    return opening.result;
}

void KeyValueStore::attach(std::unique_ptr<StoreBackend> backend,
                           std::vector<std::pair<std::string, Value>> values) {
    close();
    values_.clear();
    pending_.clear();
    // Loaded values go straight into the map and are not queued, so they are not written back. For
    // a repeated key the last one wins.
    for (auto& [key, value] : values) values_.insert_or_assign(std::move(key), std::move(value));
    backend_ = std::move(backend);
}

// Leaves values_ alone, so reads still answer after closing.
void KeyValueStore::close() {
    if (backend_) {
        commitFrame();
        if (backend_) backend_->flush();
        logReports();
    }
    backend_.reset();
    path_.clear();
}

void KeyValueStore::commitFrame() {
    if (!backend_) {
        pending_.clear();
        return;
    }
    if (!pending_.empty()) {
        const auto start = Clock::now();
        StoreBatch batch;
        // The swap empties pending_ before the batch is given away, so no change is committed
        // twice.
        batch.swap(pending_);
        backend_->commit(std::move(batch));
        commitCost_.add(nanosSince(start));
    }
    // Runs even when nothing was pending, so a report from earlier work is still picked up.
    logReports();
}

void KeyValueStore::logReports() {
    bool detach = false;
    for (StoreBackend::Report& r : backend_->takeReports()) {
        scene_.log().write(r.line);
        detach = detach || r.detach;
    }
    // Waits for the loop to end, so the remaining lines are logged before the backend goes.
    if (detach) {
        backend_.reset();
        path_.clear();
    }
}

KeyValueStore::Stats KeyValueStore::stats() const {
    return {setCost_.total, setCost_.p99Us(), commitCost_.total, commitCost_.p99Us()};
}

std::vector<std::pair<std::string, KeyValueStore::Value>> KeyValueStore::entries() const {
    std::vector<std::pair<std::string, Value>> out(values_.begin(), values_.end());
    std::sort(out.begin(), out.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    return out;
}

// The result points into values_ and must not be kept past a deletion of that key or a clear.
const KeyValueStore::Value* KeyValueStore::find(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

// The getters match the stored type exactly and convert nothing: a key holding the float 3.0 gives
// the fallback here, though hasKey is true.
int32_t KeyValueStore::getInt(std::string_view key, int32_t fallback) const {
    const Value* v = find(key);
    const auto* i = v ? std::get_if<int32_t>(v) : nullptr;
    return i ? *i : fallback;
}

float KeyValueStore::getFloat(std::string_view key, float fallback) const {
    const Value* v = find(key);
    const auto* f = v ? std::get_if<float>(v) : nullptr;
    return f ? *f : fallback;
}

std::string KeyValueStore::getString(std::string_view key, std::string_view fallback) const {
    const Value* v = find(key);
    const auto* s = v ? std::get_if<std::string>(v) : nullptr;
    return s ? *s : std::string(fallback);
}

bool KeyValueStore::hasKey(std::string_view key) const {
    return find(key) != nullptr;
}

void KeyValueStore::setInt(std::string_view key, int32_t value) {
    set(key, value);
}
void KeyValueStore::setFloat(std::string_view key, float value) {
    set(key, value);
}
void KeyValueStore::setString(std::string_view key, std::string_view value) {
    set(key, std::string(value));
}

void KeyValueStore::set(std::string_view key, Value value) {
    const auto start = Clock::now();
    auto it = values_.find(key);
    if (it == values_.end()) {
        it = values_.emplace(std::string(key), value).first;
    } else {
        // Replaces the type along with the value.
        it->second = value;
    }
    // Repeated sets of one key are queued one by one, in call order. The value is moved only here,
    // after the map has its copy.
    if (backend_) pending_.push_back({StoreChange::Kind::Set, it->first, std::move(value)});
    setCost_.add(nanosSince(start));
}

void KeyValueStore::deleteKey(std::string_view key) {
    const auto start = Clock::now();
    auto it = values_.find(key);
    if (it != values_.end()) values_.erase(it);
    // Queued even when the map does not hold the key.
    if (backend_) pending_.push_back({StoreChange::Kind::Erase, std::string(key), {}});
    setCost_.add(nanosSince(start));
}

void KeyValueStore::clear() {
    const auto start = Clock::now();
    values_.clear();
    if (backend_) {
        // Nothing before a clear can matter any more.
        pending_.clear();
        // Stays ahead of later changes: set a, clear, set b leaves EraseAll, then b.
        pending_.push_back({StoreChange::Kind::EraseAll, {}, {}});
    }
    setCost_.add(nanosSince(start));
}

}  // namespace eng
