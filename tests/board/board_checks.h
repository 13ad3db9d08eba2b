#pragma once

// Small readers over a fixture board, shared by the board's tests.

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/ui/text.h"
#include "game/objectives/tutorial_manager.h"
#include "tests/testing/board_fixture.h"

namespace testing_support {

inline std::ostream& operator<<(std::ostream& out, const Square& s) {
    return out << "(" << s.row << "," << s.col << ")";
}

inline Square squareOf(const BoardScene& b, const game::Node* n) {
    for (int r = 0; r < b.plan.rows; ++r) {
        for (int c = 0; c < b.plan.cols; ++c) {
            if (&b.tile(r, c) == n) return {r, c};
        }
    }
    return {-1, -1};
}

inline std::vector<Square> squaresOf(const BoardScene& b,
                                     const std::vector<eng::Ref<game::Node>>& nodes) {
    std::vector<Square> out;
    for (const auto& n : nodes) out.push_back(squareOf(b, n.get()));
    return out;
}

// Squares whose tile is lit and tappable, row by row.
inline std::vector<Square> clickable(const BoardScene& b) {
    std::vector<Square> out;
    for (int r = 0; r < b.plan.rows; ++r) {
        for (int c = 0; c < b.plan.cols; ++c) {
            if (b.tile(r, c).isClickable) out.push_back({r, c});
        }
    }
    return out;
}

inline const eng::MaterialPtr& materialOf(const BoardScene& b, Square s) {
    return b.tile(s).meshR->material;
}

// The enterable orthogonal neighbours of a square on the fixture board.
inline std::vector<Square> enterableNeighbours(const BoardScene& b, Square s) {
    std::vector<Square> out;
    const Square around[4] = {
        {s.row, s.col - 1}, {s.row, s.col + 1}, {s.row + 1, s.col}, {s.row - 1, s.col}};
    for (const Square& n : around) {
        if (n.row < 0 || n.col < 0 || n.row >= b.plan.rows || n.col >= b.plan.cols) continue;
        if (b.tile(n).isObstacle) continue;
        out.push_back(n);
    }
    return out;
}

inline bool lessSquare(const Square& a, const Square& b) {
    return a.row != b.row ? a.row < b.row : a.col < b.col;
}

inline std::vector<Square> sorted(std::vector<Square> v) {
    std::sort(v.begin(), v.end(), lessSquare);
    return v;
}

// Steps frames until `done`, keeping each value of `read` that differs from the
// one before: the course of a counter over a walk.
template <class T>
std::vector<T> courseOf(Headless& h, const std::function<T()>& read,
                        const std::function<bool()>& done, int maxFrames = 1200) {
    std::vector<T> out{read()};
    for (int i = 0; i < maxFrames && !done(); ++i) {
        h.frame();
        const T v = read();
        if (v != out.back()) out.push_back(v);
    }
    return out;
}

// An objective chain on the board: one record per name, each with a plain
// objective text and a switch-on object of its own, and the panel's two texts.
struct Objectives {
    game::TutorialManager* tm = nullptr;
    eng::Text* txt = nullptr;
    eng::Text* txtBar = nullptr;
    std::vector<eng::GameObject*> unlocks;  // unlockObj of each record
};

inline Objectives addObjectives(eng::Scene& s, BoardScene& b,
                                const std::vector<std::string>& names) {
    Objectives o;
    eng::GameObject& root = s.createObject("Objectives");
    o.tm = &root.addComponent<game::TutorialManager>();
    b.gm->tutManager = o.tm;
    eng::GameObject& panel = s.createObject("Panel", &root);
    o.tm->bg = &panel;
    o.txt = &s.createObject("Text", &panel).addComponent<eng::Text>();
    o.txtBar = &s.createObject("BarText", &panel).addComponent<eng::Text>();
    o.tm->txt = o.txt;
    o.tm->txtBar = o.txtBar;
    for (const std::string& name : names) {
        game::Tutorial t;
        t.stepName = name;
        t.quote = "Do " + name;
        t.txtNorm = &o.txt->gameObject();
        eng::GameObject& unlock = s.createObject("Unlock " + name);
        unlock.setActive(false);
        t.unlockObj = &unlock;
        o.unlocks.push_back(&unlock);
        o.tm->tutorial.push_back(t);
    }
    return o;
}

}  // namespace testing_support
