// The renderer's shader programs kept on disk between starts.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/platform/offscreen_renderer.h"
#include "engine/view/mesh_builders.h"

using namespace eng;

namespace {

namespace fs = std::filesystem;

// Gives each test a cache folder of its own. The folder is all that carries over from one start()
// to the next, so a program counted as loaded must have come from a file in it.
class ProgramCache : public ::testing::Test {
  protected:
    void SetUp() override {
        if (const std::string why = OffscreenContext::unavailableReason(); !why.empty()) {
            GTEST_SKIP() << "no offscreen OpenGL on this machine: " << why;
        }
        // The process id and the test's name keep tests that run at the same time out of each
        // other's folders.
        folder_ = fs::temp_directory_path() /
                  ("stepstone-programs-" + std::to_string(getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A process id can come round again, and files left under the same name would spoil the
        // counts of a first start.
        fs::remove_all(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    // A small shadowed frame that runs every program but the smoothing's.
    static RenderFrame frame() {
        // Static because the draw items keep plain pointers to the meshes and the material, which
        // must outlive this function.
        static const Mesh ground = makePlane(vec2(8.0f));
        static const Mesh box = makeBox(vec3(1.0f));
        static const MaterialPtr grey = makeMaterial("grey", vec4(0.8f, 0.8f, 0.8f, 1));
        RenderFrame f;
        f.width = f.height = 48;
        RenderView v;
        v.eye = vec3(2, 4, 6);
        v.view = glm::lookAt(v.eye, vec3(0), vec3(0, 1, 0));
        v.projection = glm::perspective(glm::radians(50.0f), 1.0f, 0.1f, 100.0f);
        f.views.push_back(v);
        for (const Mesh* m : {&ground, &box}) {
            DrawItem d;
            d.mesh = m;
            d.material = grey.get();
            if (m == &box) d.model = glm::translate(mat4(1.0f), vec3(0, 0.5f, 0));
            f.items.push_back(d);
        }
        f.particles.push_back({vec3(1, 1, 0), 0.5f, vec4(1, 1, 0, 1)});
        UiQuad q;
        q.max = vec2(10);
        q.color = vec4(1, 0, 0, 1);
        f.ui.push_back(q);
        return f;
    }

    struct Start {
        ProgramCacheCounts counts;
        PixelImage picture;
    };
    // Builds a renderer, draws one frame and destroys the renderer again, as a program start
    // would. The counts are read after the frame so that programs made while drawing are included.
    Start start() const {
        RendererOptions options;
        options.programCache = folder_;
        options.edgeSmoothing = 0;
        OffscreenRenderer r(options);
        Start s;
        s.picture = r.render(frame());
        s.counts = r.renderer().programCacheCounts();
        return s;
    }

    std::vector<fs::path> files() const {
        std::vector<fs::path> out;
        std::error_code ec;
        // With the error code a missing folder gives an empty list instead of an exception. The
        // order of the entries is unspecified.
        for (const auto& e : fs::directory_iterator(folder_, ec)) out.push_back(e.path());
        return out;
    }

    fs::path folder_;
};

TEST_F(ProgramCache, TheSecondStartLoadsWhatTheFirstCompiled) {
    const Start first = start();
    if (!first.counts.enabled) GTEST_SKIP() << "this GL keeps no program binaries";
    EXPECT_EQ(first.counts.loaded, 0);
    EXPECT_GT(first.counts.compiled, 0);
    EXPECT_EQ(first.counts.written, first.counts.compiled);
    // One file for each program written, and nothing else left in the folder.
    EXPECT_EQ(files().size(), static_cast<size_t>(first.counts.written));

    const Start second = start();
    EXPECT_EQ(second.counts.loaded, first.counts.compiled);
    EXPECT_EQ(second.counts.compiled, 0);
    EXPECT_EQ(second.counts.refused, 0);
    EXPECT_EQ(second.picture.rgba, first.picture.rgba);
}

TEST_F(ProgramCache, DamagedOrForeignFilesAreIgnoredAndWrittenAgain) {
    const Start first = start();
    if (!first.counts.enabled) GTEST_SKIP() << "this GL keeps no program binaries";
    // Which programs are damaged depends on the directory order; the counts below hold whichever
    // they are.
    const std::vector<fs::path> kept = files();
    ASSERT_GE(kept.size(), 3u);
    std::vector<char> whole;
    {
        std::ifstream in(kept[2], std::ios::binary);
        whole.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Cut short; garbage; a whole file whose payload this driver does not
    // take (its checksum fits, the binary is another driver's).
    fs::resize_file(kept[0], fs::file_size(kept[0]) / 2);
    std::ofstream(kept[1], std::ios::binary | std::ios::trunc) << "not a program at all";
    {
        std::vector<char> foreign = whole;
        // The test relies on this layout: the checksum in bytes 16 to 23 and the payload from byte
        // 24 on.
        const size_t head = 24;
        for (size_t i = head; i < foreign.size(); ++i) foreign[i] = static_cast<char>(i * 31);
        uint64_t h = 1469598103934665603ull;
        for (size_t i = head; i < foreign.size(); ++i) {
            // The cast to unsigned matters where char is signed: a byte of 0xFF would otherwise
            // widen to all ones and change the upper bits of the sum.
            h = (h ^ static_cast<unsigned char>(foreign[i])) * 1099511628211ull;
        }
        std::memcpy(foreign.data() + 16, &h, sizeof h);
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the next start reads it.
        std::ofstream(kept[2], std::ios::binary | std::ios::trunc)
            .write(foreign.data(), static_cast<std::streamsize>(foreign.size()));
    }

    const Start second = start();
    EXPECT_EQ(second.counts.refused, 3);
    EXPECT_EQ(second.counts.compiled, 3);
    EXPECT_EQ(second.counts.written, 3);
    // Each damaged file costs one compile and leaves the others alone: with 10 programs, 7 would
    // load and 3 be compiled.
    EXPECT_EQ(second.counts.loaded, first.counts.compiled - 3);
    EXPECT_EQ(second.picture.rgba, first.picture.rgba);

    // A third start shows that the files written in place of the damaged ones are good.
    const Start third = start();
    EXPECT_EQ(third.counts.loaded, first.counts.compiled);
    EXPECT_EQ(third.counts.refused, 0);
}

TEST_F(ProgramCache, AFolderThatCannotBeWrittenOnlyCostsTheCompile) {
    // A plain file where the folder should be.
    std::ofstream(folder_) << "in the way";
    // No check of counts.enabled is needed here: nothing loaded and nothing written is the right
    // answer with or without program binaries.
    const Start first = start();
    EXPECT_EQ(first.counts.written, 0);
    EXPECT_EQ(first.counts.loaded, 0);
    EXPECT_GT(first.counts.compiled, 0);
    EXPECT_FALSE(first.picture.rgba.empty());
    EXPECT_TRUE(fs::is_regular_file(folder_));
}

TEST_F(ProgramCache, AStaleBinaryOfTheSameProgramIsReplaced) {
    const Start first = start();
    if (!first.counts.enabled) GTEST_SKIP() << "this GL keeps no program binaries";
    // An older build's binary of the world program lies beside the current one.
    const fs::path old = folder_ / "world-0000000000000000.bin";
    std::ofstream(old) << "old";
    // files() returns a finished list, so removing entries does not disturb a running directory
    // iteration. Without its current binary the world program is the one that has to be compiled.
    for (const fs::path& p : files()) {
        if (p.filename().string().rfind("world-", 0) == 0 && p != old) fs::remove(p);
    }
    const Start second = start();
    EXPECT_EQ(second.counts.compiled, 1);
    EXPECT_FALSE(fs::exists(old)) << "the old binary is removed when the new one is written";
}

}  // namespace
