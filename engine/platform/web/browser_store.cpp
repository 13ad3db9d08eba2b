/*
 * Carries saved keys and values between the game and the web page around it, as JSON text passed
 * through the page's `Module.stepstoneSave` object. Changes go out as a batch: `commit` has
 * `encode` turn it into a list of records, which the page parses and takes over. Loading runs the
 * other way: `loaded` checks that the page's store is ready, copies its text and has `decode`
 * rebuild typed values. The two formats differ, since an outgoing set record has four parts and an
 * incoming one three. Outside Emscripten there is no page, so just `encode` and `decode` do real
 * work.
 */
#include "engine/platform/web/browser_store.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include <nlohmann/json.hpp>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// clang-format off
// Copies `text` (UTF-8, cut to fit) into the game's memory at `buf`.
EM_JS(int, stepstone_store_take, (int which, char* buf, int size), {
    var s = Module.stepstoneSave;
    var text = "";
    if (which === 0) text = s.loaded || "";
    else if (which === 1) text = s.error || "";
    else if (which === 2) { text = s.failures.shift() || ""; }
    var bytes = new TextEncoder().encode(text);
    if (buf === 0) return bytes.length;
    var n = Math.min(bytes.length, size - 1);
    HEAPU8.set(bytes.subarray(0, n), buf);
    HEAPU8[buf + n] = 0;
    return n;
});

EM_JS(int, stepstone_store_ready, (), {
    return Module.stepstoneSave && Module.stepstoneSave.ok ? 1 : 0;
});

EM_JS(void, stepstone_store_commit, (const char* json), {
    Module.stepstoneSave.commit(JSON.parse(UTF8ToString(json)));
});
// clang-format on

namespace {

std::string take(int which) {
    const int size = stepstone_store_take(which, nullptr, 0);
    // One byte more than the measured length, because the page copies at most `size - 1` bytes and
    // then writes a closing zero; the later `resize` drops that zero.
    std::string out(static_cast<size_t>(size) + 1, '\0');
    const int n = stepstone_store_take(which, out.data(), size + 1);
    out.resize(static_cast<size_t>(n));
    return out;
}

}  // namespace
#endif

namespace eng {

using nlohmann::json;

// Keeps the batch's order, which matters: a clear followed by a set leaves that key in place, the
// reverse does not. Setting "lives" to 3 and then clearing gives
// [["set","lives","int",3],["clear"]]. Bytes that are not valid UTF-8 become U+FFFD instead of
// making `dump` throw, so keys that differ only in such bytes go out alike.
std::string BrowserStore::encode(const StoreBatch& batch) {
    json out = json::array();
    for (const StoreChange& c : batch) {
        switch (c.kind) {
            case StoreChange::Kind::Set:
                if (const auto* i = std::get_if<int32_t>(&c.value)) {
                    out.push_back({"set", c.key, "int", *i});
                } else if (const auto* f = std::get_if<float>(&c.value)) {
                    // JSON has no NaN or infinity: those travel as text.
                    if (std::isfinite(*f)) {
                        out.push_back({"set", c.key, "float", static_cast<double>(*f)});
                    } else {
                        out.push_back({"set", c.key, "float",
                                       std::isnan(*f) ? "nan" : (*f > 0 ? "inf" : "-inf")});
                    }
                } else {
                    // Takes whatever is neither int nor float; `std::get` throws on another type,
                    // so a new kind of value needs its own branch before this one.
                    out.push_back({"set", c.key, "string", std::get<std::string>(c.value)});
                }
                break;
            case StoreChange::Kind::Erase:
                out.push_back({"erase", c.key});
                break;
            case StoreChange::Kind::EraseAll:
                out.push_back({"clear"});
                break;
        }
    }
    // Keys and strings may hold any bytes; the page takes what JSON can say.
    return out.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::vector<std::pair<std::string, StoreValue>> BrowserStore::decode(
    const std::string& text, std::vector<std::string>* skipped) {
    // With exceptions off, malformed text yields a discarded value, so it ends in the same error
    // as JSON that is not an array.
    const json records = json::parse(text, nullptr, false);
    if (records.is_discarded() || !records.is_array()) {
        throw std::runtime_error("the browser's saved progress is not a list of records");
    }
    std::vector<std::pair<std::string, StoreValue>> out;
    for (const json& r : records) {
        if (!r.is_array() || r.size() != 3 || !r[0].is_string() || !r[1].is_string()) {
            // No key can be relied on here, so the whole record is reported; further down, a
            // record with a sound key but an unusable value is reported by key alone.
            if (skipped) skipped->push_back(r.dump());
            continue;
        }
        const std::string key = r[0].get<std::string>();
        const std::string type = r[1].get<std::string>();
        const json& v = r[2];
        // 2147483648 is one more than an int32_t holds, so it fails here and ends up in `skipped`
        // rather than wrapping to a negative number.
        if (type == "int" && v.is_number_integer() &&
            v.get<int64_t>() >= std::numeric_limits<int32_t>::min() &&
            v.get<int64_t>() <= std::numeric_limits<int32_t>::max()) {
            out.emplace_back(key, static_cast<int32_t>(v.get<int64_t>()));
        } else if (type == "float" && v.is_number()) {
            // Whole numbers are accepted too, because JavaScript writes 2.0 as 2.
            out.emplace_back(key, static_cast<float>(v.get<double>()));
        } else if (type == "float" && v.is_string() && (v == "nan" || v == "inf" || v == "-inf")) {
            const float f = v == "nan"   ? std::numeric_limits<float>::quiet_NaN()
                            : v == "inf" ? std::numeric_limits<float>::infinity()
                                         : -std::numeric_limits<float>::infinity();
            out.emplace_back(key, f);
        } else if (type == "string" && v.is_string()) {
            out.emplace_back(key, v.get<std::string>());
        } else if (skipped) {
            skipped->push_back(key);
        }
    }
    return out;
}

#ifdef __EMSCRIPTEN__

// An empty list means a readable store with no usable records, while nullopt means the store could
// not be read; `problem` is written only in the second case.
std::optional<std::vector<std::pair<std::string, StoreValue>>> BrowserStore::loaded(
    std::string* problem, std::vector<std::string>* skipped) {
    if (!stepstone_store_ready()) {
        if (problem) *problem = take(1);
        return std::nullopt;
    }
    try {
        return decode(take(0), skipped);
    } catch (const std::exception& e) {
        if (problem) *problem = e.what();
        return std::nullopt;
    }
}

void BrowserStore::commit(StoreBatch batch) {
    // The encoded string is a temporary that lives until this call returns, which is enough
    // because the page parses it within the call.
    stepstone_store_commit(encode(batch).c_str());
}

std::vector<StoreBackend::Report> BrowserStore::takeReports() {
    std::vector<Report> out;
    for (std::string line = take(2); !line.empty(); line = take(2)) out.push_back({line, false});
    return out;
}

#else

// Built on the desktop only for the tests of the record format.
std::optional<std::vector<std::pair<std::string, StoreValue>>> BrowserStore::loaded(
    std::string* problem, std::vector<std::string>*) {
    if (problem) *problem = "not in a browser";
    return std::nullopt;
}
void BrowserStore::commit(StoreBatch) {}
std::vector<StoreBackend::Report> BrowserStore::takeReports() {
    return {};
}

#endif

}  // namespace eng
