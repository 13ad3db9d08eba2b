#include "engine/services/navigation_mesh_system.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>
#include <RecastAlloc.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/services/navigation_mesh_agent.h"
#include "engine/services/navigation_mesh_obstacle.h"

namespace eng {

namespace {

constexpr unsigned short kWalkFlag = 1;
constexpr int kMaxPathPolys = 2048;
constexpr int kMaxStraightPoints = 512;
constexpr int kMaxQueryNodes = 4096;
constexpr int kInitialCrowdCapacity = 16;
constexpr int kAllTiles = -1;  // no limit on the tiles made at once
// Within this of the end (and of a frame's walk) an agent is put exactly on it:
// the crowd's braking only approaches the end, it never lands there.
constexpr float kArrivalTolerance = 0.05f;
// An object further than this from where the agent last put it was moved by
// someone else.
constexpr float kMovedTolerance = 1e-3f;
// Slower than this an agent keeps its facing instead of spinning on the spot.
constexpr float kMinTurnSpeed = 0.05f;
// A destination moved by no more than this many agent radii slides the end of
// the current path instead of planning it again.
constexpr float kSlideRadii = 2.0f;

// Recast and Detour objects come from their libraries' own allocators, so each needs its matching
// free function; a plain delete would bypass that allocator. The same holds for the deleters
// below.
struct NavMeshDeleter {
    void operator()(dtNavMesh* m) const { dtFreeNavMesh(m); }
};
struct QueryDeleter {
    void operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
};
struct CrowdDeleter {
    void operator()(dtCrowd* c) const { dtFreeCrowd(c); }
};
struct HeightfieldDeleter {
    void operator()(rcHeightfield* h) const { rcFreeHeightField(h); }
};
struct CompactDeleter {
    void operator()(rcCompactHeightfield* h) const { rcFreeCompactHeightfield(h); }
};
struct ContourDeleter {
    void operator()(rcContourSet* c) const { rcFreeContourSet(c); }
};
struct PolyMeshDeleter {
    void operator()(rcPolyMesh* m) const { rcFreePolyMesh(m); }
};
struct DetailDeleter {
    void operator()(rcPolyMeshDetail* m) const { rcFreePolyMeshDetail(m); }
};

// Keeps Recast's error lines so that a failed build can say why.
class BuildContext : public rcContext {
  public:
    // The base class drops log messages unless logging is switched on, so without true here doLog
    // would not be called and errors would stay empty.
    BuildContext() : rcContext(true) {}
    std::string errors;

  protected:
    // The text is appended by its given length, and several errors are joined with "; ", so a
    // failed step that logs two lines yields one readable message.
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        if (category != RC_LOG_ERROR) return;
        if (!errors.empty()) errors += "; ";
        errors.append(msg, static_cast<size_t>(len));
    }
};

// Being noreturn lets buildMesh use a pointer right after its check: control cannot come back from
// a failed step.
[[noreturn]] void buildFailed(const char* step, const BuildContext& ctx) {
    std::string what = std::string("navigation mesh build failed at ") + step;
    if (!ctx.errors.empty()) what += ": " + ctx.errors;
    throw std::runtime_error(what);
}

bool finite(const vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Throws on the first bad box and names its index. A box with min equal to max on an axis passes,
// so a flat floor is allowed.
void validateBoxes(const std::vector<NavBox>& boxes) {
    static const char* const kAxis[3] = {"x", "y", "z"};
    for (size_t i = 0; i < boxes.size(); ++i) {
        const NavBox& b = boxes[i];
        // This has to come before the order test: a comparison with NaN is false, so a NaN corner
        // would slip through min > max.
        if (!finite(b.min) || !finite(b.max)) {
            std::ostringstream msg;
            msg << "navigation mesh: walkable box " << i << " has a non-finite corner";
            throw std::invalid_argument(msg.str());
        }
        for (int a = 0; a < 3; ++a) {
            if (b.min[a] > b.max[a]) {
                std::ostringstream msg;
                msg << "navigation mesh: walkable box " << i << " has min above max on " << kAxis[a]
                    << " (" << b.min[a] << " > " << b.max[a] << ")";
                throw std::invalid_argument(msg.str());
            }
        }
    }
}

void invalidSetting(const char* field, const char* rule, float value) {
    std::ostringstream msg;
    msg << "navigation mesh settings: " << field << " " << rule << ", got " << value;
    throw std::invalid_argument(msg.str());
}

}  // namespace

// An enabled obstacle's footprint, in world space, as it is cut out of the mesh.
struct NavMeshSystem::Carve {
    bool box = false;
    vec3 center{0.0f};
    float radius = 0.0f;                 // cylinder
    float halfX = 0.0f, halfZ = 0.0f;    // box, along its own axes
    float sinYaw = 0.0f, cosYaw = 1.0f;  // box heading
    float bottom = 0.0f, top = 0.0f;

    // Sine and cosine are compared instead of an angle, so headings of 359.99 and 0 degrees count
    // as close rather than a full turn apart. The tolerance keeps rounding in the transforms from
    // causing a rebuild.
    bool sameAs(const Carve& o) const {
        constexpr float e = 1e-3f;
        return box == o.box && distance(center, o.center) < e && std::fabs(radius - o.radius) < e &&
               std::fabs(halfX - o.halfX) < e && std::fabs(halfZ - o.halfZ) < e &&
               std::fabs(sinYaw - o.sinYaw) < e && std::fabs(cosYaw - o.cosYaw) < e &&
               std::fabs(bottom - o.bottom) < e && std::fabs(top - o.top) < e;
    }
};

namespace {

using CompactField = std::unique_ptr<rcCompactHeightfield, CompactDeleter>;
using TileKey = std::pair<int, int>;  // the tile's column (x) and row (z)

// How the world is cut into tiles: squares of whole cells from the world
// origin, so the cell grid is the same in every tile and a tile edge is a cell
// edge. Each tile is rasterised and eroded with a border of cells around it,
// wider than the erosion, so that the ground near its edges is eroded as if
// the whole board were there and neighbouring tiles meet edge to edge.
struct TileGrid {
    float cs;
    float ch;
    int cells;
    int border;
    float size;

    explicit TileGrid(const NavMeshSettings& s)
        : cs(s.cellSize),
          ch(s.cellHeight),
          cells(s.tileCells),
          border(static_cast<int>(std::ceil(s.agentRadius / s.cellSize)) + 3),
          size(s.cellSize * static_cast<float>(s.tileCells)) {}

    int tileOf(float v) const { return static_cast<int>(std::floor(v / size)); }
    float origin(int t) const { return static_cast<float>(t) * size; }
};

bool boxLess(const NavBox& a, const NavBox& b) {
    const float ka[6] = {a.min.x, a.min.z, a.min.y, a.max.x, a.max.z, a.max.y};
    const float kb[6] = {b.min.x, b.min.z, b.min.y, b.max.x, b.max.z, b.max.y};
    return std::lexicographical_compare(ka, ka + 6, kb, kb + 6);
}

bool sameBoxes(const std::vector<NavBox>& a, const std::vector<NavBox>& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](const NavBox& p, const NavBox& q) {
               return p.min == q.min && p.max == q.max;
           });
}

// The tiles a box stands on, and the tiles whose border it reaches.
struct TileSpan {
    int x0, x1, z0, z1;
};
TileSpan tilesUnder(const NavBox& b, const TileGrid& g, float pad) {
    // A box edge on a tile edge does not stand on the next tile.
    const float e = g.cs * 1e-3f;
    return {g.tileOf(b.min.x - pad), g.tileOf(b.max.x + pad - e), g.tileOf(b.min.z - pad),
            g.tileOf(b.max.z + pad - e)};
}

// For every tile some box stands on, every box reaching it or its border, in an
// order of their own, so that a tile's list is the same whatever order the
// game lists the board in. A tile with boxes in its border alone would have no
// ground of its own.
std::map<TileKey, std::vector<NavBox>> boxesByTile(const std::vector<NavBox>& boxes,
                                                   const TileGrid& g) {
    std::map<TileKey, std::vector<NavBox>> out;
    for (const NavBox& b : boxes) {
        const TileSpan on = tilesUnder(b, g, 0.0f);
        for (int z = on.z0; z <= on.z1; ++z) {
            for (int x = on.x0; x <= on.x1; ++x) out[{x, z}];
        }
    }
    const float pad = static_cast<float>(g.border) * g.cs;
    for (const NavBox& b : boxes) {
        const TileSpan near = tilesUnder(b, g, pad);
        for (int z = near.z0; z <= near.z1; ++z) {
            for (int x = near.x0; x <= near.x1; ++x) {
                const auto it = out.find({x, z});
                if (it != out.end()) it->second.push_back(b);
            }
        }
    }
    for (auto& [key, list] : out) std::sort(list.begin(), list.end(), boxLess);
    return out;
}

// The checks on the whole list that a tile cannot make alone, before anything
// is built.
void checkExtent(const std::vector<NavBox>& boxes, const NavMeshSettings& s) {
    if (boxes.empty()) return;
    vec3 lo(kFloatMax), hi(-kFloatMax);
    for (const NavBox& b : boxes) {
        lo = glm::min(lo, b.min);
        hi = glm::max(hi, b.max);
    }
    const float ch = s.cellHeight;
    const float bottom = std::floor(lo.y / ch) * ch - ch;
    if ((hi.y + ch - bottom) / ch >= static_cast<float>(RC_SPAN_MAX_HEIGHT)) {
        std::ostringstream msg;
        msg << "navigation mesh: walkable boxes span " << (hi.y - lo.y)
            << " units of height, more than " << ch * (RC_SPAN_MAX_HEIGHT - 2)
            << " allowed at a cell height of " << ch;
        throw std::invalid_argument(msg.str());
    }
    constexpr float kMaxGrid = 4096.0f;
    if ((hi.x - lo.x) / s.cellSize > kMaxGrid || (hi.z - lo.z) / s.cellSize > kMaxGrid) {
        std::ostringstream msg;
        msg << "navigation mesh: walkable boxes cover " << (hi.x - lo.x) << " x " << (hi.z - lo.z)
            << " units, more than " << kMaxGrid << " cells of " << s.cellSize << " a side";
        throw std::invalid_argument(msg.str());
    }
}

// Recast's erosion counts in steps from the cells at the edge of the ground,
// and at a radius of one cell it keeps a cell that meets the unwalkable only
// at a corner, though its centre is 0.7 of a cell from it: the inner corner
// where a bridge meets an island. Contour simplification cut most such cells
// off again, but not next to a tile edge, where the outline is kept as it is.
// So they go here; at larger radii the erosion has taken them already.
void erodeCorners(rcCompactHeightfield& chf, const std::vector<unsigned char>& before) {
    std::vector<int> drop;
    const int w = chf.width;
    for (int y = 0; y < chf.height; ++y) {
        for (int x = 0; x < w; ++x) {
            const rcCompactCell& cell = chf.cells[x + y * w];
            for (int i = static_cast<int>(cell.index),
                     n = static_cast<int>(cell.index + cell.count);
                 i < n; ++i) {
                if (chf.areas[i] == RC_NULL_AREA) continue;
                const rcCompactSpan& span = chf.spans[i];
                for (int dir = 0; dir < 4; ++dir) {
                    if (rcGetCon(span, dir) == RC_NOT_CONNECTED) continue;
                    const int ax = x + rcGetDirOffsetX(dir), ay = y + rcGetDirOffsetY(dir);
                    const int a =
                        static_cast<int>(chf.cells[ax + ay * w].index) + rcGetCon(span, dir);
                    const int turn = (dir + 1) & 3;
                    const rcCompactSpan& side = chf.spans[a];
                    bool blocked = rcGetCon(side, turn) == RC_NOT_CONNECTED;
                    if (!blocked) {
                        const int dx = ax + rcGetDirOffsetX(turn), dy = ay + rcGetDirOffsetY(turn);
                        const int d =
                            static_cast<int>(chf.cells[dx + dy * w].index) + rcGetCon(side, turn);
                        blocked = before[static_cast<size_t>(d)] == RC_NULL_AREA;
                    }
                    if (blocked) {
                        drop.push_back(i);
                        break;
                    }
                }
            }
        }
    }
    for (int i : drop) chf.areas[i] = RC_NULL_AREA;
}

// The Recast pipeline over box geometry, first half, for one tile: each box is
// rasterised whole, its top face walkable and the rest solid, so a box over
// other ground takes away the headroom there; then the ground is eroded by the
// agent radius, which keeps agents that far from the edges. This is most of a
// tile's cost and depends on its boxes alone, so it is kept, and an obstacle
// change starts again from a copy of it.
CompactField buildGround(const std::vector<NavBox>& boxes, const TileGrid& g, const TileKey& key,
                         const NavMeshSettings& s) {
    float lo = kFloatMax, hi = -kFloatMax;
    for (const NavBox& b : boxes) {
        lo = std::min(lo, b.min.y);
        hi = std::max(hi, b.max.y);
    }
    const float cs = g.cs;
    const float ch = g.ch;
    const int side = g.cells + 2 * g.border;
    const float pad = static_cast<float>(g.border) * cs;
    // Heights are counted from a whole number of cell heights, the same in
    // every tile, so neighbouring tiles put the same ground at the same height.
    const float bmin[3] = {g.origin(key.first) - pad, std::floor(lo / ch) * ch - ch,
                           g.origin(key.second) - pad};
    const float bmax[3] = {bmin[0] + static_cast<float>(side) * cs, hi + ch,
                           bmin[2] + static_cast<float>(side) * cs};

    const int walkableHeight = static_cast<int>(std::ceil(s.agentHeight / ch));
    const int walkableClimb = static_cast<int>(std::floor(s.maxClimb / ch));
    const int walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cs));

    BuildContext ctx;
    std::unique_ptr<rcHeightfield, HeightfieldDeleter> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, side, side, bmin, bmax, cs, ch)) {
        buildFailed("the heightfield", ctx);
    }
    // Each box is one solid span in every cell it covers, walkable on top: what
    // its twelve triangles would rasterise to, without clipping them cell by
    // cell, which was most of a tile's cost. A cell is covered when the box
    // overlaps it, so edges off the cell grid are rounded out.
    const float ics = 1.0f / cs;
    const float ich = 1.0f / ch;
    for (const NavBox& b : boxes) {
        const int x0 = std::max(0, static_cast<int>(std::floor((b.min.x - bmin[0]) * ics)));
        const int x1 = std::min(side, static_cast<int>(std::ceil((b.max.x - bmin[0]) * ics)));
        const int z0 = std::max(0, static_cast<int>(std::floor((b.min.z - bmin[2]) * ics)));
        const int z1 = std::min(side, static_cast<int>(std::ceil((b.max.z - bmin[2]) * ics)));
        const int low = std::clamp(static_cast<int>(std::floor((b.min.y - bmin[1]) * ich)), 0,
                                   RC_SPAN_MAX_HEIGHT);
        const int high = std::clamp(static_cast<int>(std::floor((b.max.y - bmin[1]) * ich)) + 1,
                                    low + 1, RC_SPAN_MAX_HEIGHT);
        for (int z = z0; z < z1; ++z) {
            for (int x = x0; x < x1; ++x) {
                if (!rcAddSpan(&ctx, *solid, x, z, static_cast<unsigned short>(low),
                               static_cast<unsigned short>(high), RC_WALKABLE_AREA,
                               walkableClimb)) {
                    buildFailed("rasterising the boxes", ctx);
                }
            }
        }
    }
    rcFilterLowHangingWalkableObstacles(&ctx, walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, walkableHeight, *solid);

    CompactField chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, walkableHeight, walkableClimb, *solid, *chf)) {
        buildFailed("the compact heightfield", ctx);
    }
    solid.reset();
    if (walkableRadius > 0) {
        const std::vector<unsigned char> before(chf->areas, chf->areas + chf->spanCount);
        if (!rcErodeWalkableArea(&ctx, walkableRadius, *chf)) {
            buildFailed("eroding by the agent radius", ctx);
        }
        erodeCorners(*chf, before);
    }
    return chf;
}

// A field's own copy, arrays and all, to be cut and partitioned.
CompactField copyOf(const rcCompactHeightfield& from) {
    CompactField to(rcAllocCompactHeightfield());
    if (!to) throw std::runtime_error("navigation mesh build failed at copying the ground");
    rcCompactHeightfield& c = *to;
    c.width = from.width;
    c.height = from.height;
    c.spanCount = from.spanCount;
    c.walkableHeight = from.walkableHeight;
    c.walkableClimb = from.walkableClimb;
    c.borderSize = from.borderSize;
    c.maxDistance = from.maxDistance;
    c.maxRegions = from.maxRegions;
    rcVcopy(c.bmin, from.bmin);
    rcVcopy(c.bmax, from.bmax);
    c.cs = from.cs;
    c.ch = from.ch;
    auto copy = [](auto*& dst, const auto* src, size_t count) {
        using T =
            std::remove_const_t<std::remove_pointer_t<std::remove_reference_t<decltype(dst)>>>;
        if (!src) return;
        dst = static_cast<T*>(rcAlloc(sizeof(T) * count, RC_ALLOC_PERM));
        if (!dst) throw std::runtime_error("navigation mesh build failed at copying the ground");
        std::memcpy(dst, src, sizeof(T) * count);
    };
    copy(c.cells, from.cells, static_cast<size_t>(from.width) * static_cast<size_t>(from.height));
    copy(c.spans, from.spans, static_cast<size_t>(from.spanCount));
    copy(c.dist, from.dist, static_cast<size_t>(from.spanCount));
    copy(c.areas, from.areas, static_cast<size_t>(from.spanCount));
    return to;
}

// An obstacle's footprint is grown by the agent radius and three quarters of a
// cell (see buildTileMesh); a tile is cut by the footprints that reach its own
// cells, with two cells to spare. Its border cells are not in its mesh, so a
// footprint reaching only them leaves the tile as it is.
bool carveTouches(const NavMeshSystem::Carve& c, const TileGrid& g, const TileKey& key,
                  const NavMeshSettings& s) {
    const float grow = s.agentRadius + g.cs * 0.75f;
    const float reach =
        (c.box ? std::hypot(c.halfX + grow, c.halfZ + grow) : c.radius + grow) + 2.0f * g.cs;
    const float x0 = g.origin(key.first), z0 = g.origin(key.second);
    return c.center.x + reach > x0 && c.center.x - reach < x0 + g.size && c.center.z + reach > z0 &&
           c.center.z - reach < z0 + g.size;
}

struct DetourFree {
    void operator()(unsigned char* p) const { dtFree(p); }
};

// One tile's Detour data. The data stays ours (the mesh is not asked to free
// it), so that the same tiles can be put into a larger mesh.
struct TileMesh {
    std::unique_ptr<unsigned char, DetourFree> data;
    int size = 0;
    int polygons = 0;
};

// Second half: obstacle footprints are cut out of (a copy of) the eroded
// ground, and what is left is turned into convex polygons.
TileMesh buildTileMesh(const rcCompactHeightfield& ground, const TileGrid& g, const TileKey& key,
                       const std::vector<NavMeshSystem::Carve>& carves, const NavMeshSettings& s) {
    TileMesh out;
    BuildContext ctx;
    CompactField chf = copyOf(ground);
    const float cs = ground.cs;
    const float ch = ground.ch;
    // Obstacles are cut after the erosion, grown by the agent radius: the
    // erosion measures diagonals in steps and would leave an agent less room
    // beside the corners of a cut than beside its sides. The footprint is grown
    // by three quarters of a cell more, because the polygons simplify the cut's
    // outline and may reach back into it by that much. A box grows into an
    // octagon, close around its rounded corners. The cut takes the ground from
    // which a standing agent would reach into the obstacle.
    const float grow = s.agentRadius + cs * 0.75f;
    const float bevel = grow * std::tan(kPi / 8.0f);
    for (const NavMeshSystem::Carve& c : carves) {
        if (!carveTouches(c, g, key, s)) continue;
        const float bottom = c.bottom - s.agentHeight;
        if (c.box) {
            const vec2 ax(c.cosYaw, -c.sinYaw);
            const vec2 az(c.sinYaw, c.cosYaw);
            const float hx = c.halfX, hz = c.halfZ;
            const vec2 local[8] = {
                {hx + grow, -hz - bevel},  {hx + grow, hz + bevel},  {hx + bevel, hz + grow},
                {-hx - bevel, hz + grow},  {-hx - grow, hz + bevel}, {-hx - grow, -hz - bevel},
                {-hx - bevel, -hz - grow}, {hx + bevel, -hz - grow},
            };
            float octagon[24];
            for (int i = 0; i < 8; ++i) {
                const vec2 w = ax * local[i].x + az * local[i].y;
                octagon[i * 3 + 0] = c.center.x + w.x;
                octagon[i * 3 + 1] = c.center.y;
                octagon[i * 3 + 2] = c.center.z + w.y;
            }
            rcMarkConvexPolyArea(&ctx, octagon, 8, bottom, c.top, RC_NULL_AREA, *chf);
        } else {
            const float base[3] = {c.center.x, bottom, c.center.z};
            rcMarkCylinderArea(&ctx, base, c.radius + grow, c.top - bottom, RC_NULL_AREA, *chf);
        }
    }
    // Monotone partitioning rather than watershed: watershed grows regions from
    // cells at least two cells from an edge, so a one-tile bridge eroded to two
    // cells across would get none. On boards of axis-aligned squares the
    // monotone regions are plain rectangles anyway. Small regions are kept: a
    // lone tile top, or the part of a bridge on one side of a tile edge, is
    // exactly such a region.
    constexpr int kMinRegionArea = 0;
    constexpr int kMergeRegionArea = 400;
    if (!rcBuildRegionsMonotone(&ctx, *chf, g.border, kMinRegionArea, kMergeRegionArea)) {
        buildFailed("the regions", ctx);
    }

    std::unique_ptr<rcContourSet, ContourDeleter> contours(rcAllocContourSet());
    const int maxEdgeCells = static_cast<int>(12.0f / cs);
    if (!contours || !rcBuildContours(&ctx, *chf, 0.9f, maxEdgeCells, *contours)) {
        buildFailed("the contours", ctx);
    }
    std::unique_ptr<rcPolyMesh, PolyMeshDeleter> pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *contours, DT_VERTS_PER_POLYGON, *pmesh)) {
        buildFailed("the polygons", ctx);
    }
    if (pmesh->npolys == 0) return out;  // nothing wide enough for an agent
    std::unique_ptr<rcPolyMeshDetail, DetailDeleter> dmesh(rcAllocPolyMeshDetail());
    if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cs * 6.0f, ch, *dmesh)) {
        buildFailed("the height detail", ctx);
    }
    for (int i = 0; i < pmesh->npolys; ++i) {
        pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;
    }

    dtNavMeshCreateParams params{};
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.maxClimb;
    params.tileX = key.first;
    params.tileY = key.second;
    params.tileLayer = 0;
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.cs = cs;
    params.ch = ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int dataSize = 0;
    if (!dtCreateNavMeshData(&params, &data, &dataSize)) buildFailed("the Detour mesh data", ctx);
    out.data.reset(data);
    out.size = dataSize;
    out.polygons = pmesh->npolys;
    return out;
}

// Detour takes points as three floats in a row, which the x, y and z of a vec3 provide. The
// pointer is valid only as long as the vector it came from.
const float* ptr(const vec3& v) {
    return &v.x;
}
float* ptr(vec3& v) {
    return &v.x;
}
vec3 toVec(const float* p) {
    return vec3(p[0], p[1], p[2]);
}

void zero(float* v) {
    v[0] = v[1] = v[2] = 0.0f;
}

}  // namespace

struct NavMeshSystem::Detour {
    // Declared in this order so that the crowd goes first and the mesh last.
    std::unique_ptr<dtNavMesh, NavMeshDeleter> mesh;
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> query;
    std::unique_ptr<dtCrowd, CrowdDeleter> crowd;
    int crowdCapacity = 0;
    int maxTiles = 0;     // what the mesh holds
    int maxPolygons = 0;  // in one tile
    // Must accept the same polygons as the crowd's filter 0, since agents plan with that one while
    // nearest points and path lengths use this one.
    dtQueryFilter filter;
    float extents[3] = {2.0f, 2.0f, 2.0f};
    // Scratch space kept between calls to avoid allocating for each query, and mutable so that
    // const queries can fill it. A result lasts until the next query, and two queries must not run
    // at the same time.
    mutable std::vector<dtPolyRef> path = std::vector<dtPolyRef>(kMaxPathPolys);
    mutable std::vector<float> straight = std::vector<float>(kMaxStraightPoints * 3);

    // Searches a box of half size extents around the point. Detour reports success even when the
    // box holds no polygon, so 0 is the sign of a miss, and onMesh is then left untouched.
    dtPolyRef nearest(const vec3& point, vec3& onMesh) const {
        dtPolyRef ref = 0;
        float p[3];
        if (dtStatusFailed(query->findNearestPoly(ptr(point), extents, &filter, &ref, p))) return 0;
        if (ref) onMesh = toVec(p);
        return ref;
    }
};

namespace {

// Limits the tuning to values the crowd can work with: radius and height stay at 0.01 or more,
// speed and acceleration at 0 or more.
dtCrowdAgentParams agentParams(const NavMeshAgent& a, bool stopped) {
    dtCrowdAgentParams p{};
    p.radius = std::max(a.radius, 0.01f);
    p.height = std::max(a.height, 0.01f);
    p.maxAcceleration = std::max(a.acceleration, 0.0f);
    // Stopping works through a top speed of 0: the crowd brakes the agent at its acceleration
    // while its path stays as it is, so resuming needs no new plan.
    p.maxSpeed = stopped ? 0.0f : std::max(a.speed, 0.0f);
    // Neighbours are looked for within 12 radii but at least 4 units: a radius of 0.5 gives 6,
    // while 0.2 would give 2.4 and is raised to 4.
    p.collisionQueryRange = std::max(p.radius * 12.0f, 4.0f);
    p.pathOptimizationRange = p.radius * 30.0f;
    // No separation: it pushes agents apart well beyond touching, which makes an
    // agent circle a destination next to a resting pet. Avoidance and the
    // crowd's overlap resolution are enough to keep them apart.
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                    DT_CROWD_OBSTACLE_AVOIDANCE;
    p.obstacleAvoidanceType = 0;
    p.queryFilterType = 0;
    return p;
}

// How many tiles a mesh holds and how many polygons a tile. Detour's polygon
// references are 32 bits: the tile and polygon numbers share them with a salt
// that needs 10. Room is left for the board to grow to twice its tiles, so an
// area opening does not make a new mesh.
struct Capacity {
    int tiles = 0;
    int polygons = 0;
};

Capacity capacityFor(int tiles, int polygons, const NavMeshSettings& s) {
    constexpr int kRefBits = 22;
    const auto bits = [](int n) {
        return static_cast<int>(dtIlog2(dtNextPow2(static_cast<unsigned>(std::max(n, 1)))));
    };
    int tileBits = std::max(8, bits(tiles * 2));
    int polyBits = kRefBits - tileBits;
    if (bits(polygons) > polyBits) {
        polyBits = bits(polygons);
        tileBits = kRefBits - polyBits;
    }
    if (tileBits < bits(tiles)) {
        std::ostringstream msg;
        msg << "navigation mesh: the walkable boxes make " << tiles << " tiles of up to "
            << polygons << " polygons, more than one mesh holds; tiles of " << s.tileCells
            << " cells are too small for this board";
        throw std::invalid_argument(msg.str());
    }
    return {1 << tileBits, 1 << polyBits};
}

}  // namespace

struct NavMeshSystem::Tile {
    TileKey key;
    std::vector<NavBox> boxes;  // every box reaching the tile or its border, sorted
    CompactField field;         // those boxes rasterised and eroded, before any cut
    TileMesh mesh;              // the Detour data with the obstacles cut; none without polygons
    dtTileRef ref = 0;          // where it is in the current mesh
};

struct NavMeshSystem::Ground {
    std::map<TileKey, Tile> tiles;
    std::map<TileKey, std::vector<NavBox>> pending;  // new boxes of tiles not made yet
    bool stale = false;                              // made with settings that have changed since
};

NavMeshSystem::NavMeshSystem(Scene& /*scene*/) {}

NavMeshSystem::~NavMeshSystem() {
    detour_.reset();  // before the tile data it points into
}

void NavMeshSystem::setSettings(const NavMeshSettings& s) {
    auto positive = [](float v) { return std::isfinite(v) && v > 0.0f; };
    if (!positive(s.cellSize)) invalidSetting("cellSize", "must be above 0", s.cellSize);
    if (!positive(s.cellHeight)) invalidSetting("cellHeight", "must be above 0", s.cellHeight);
    if (!std::isfinite(s.agentRadius) || s.agentRadius < 0.0f) {
        invalidSetting("agentRadius", "must be 0 or more", s.agentRadius);
    }
    if (!positive(s.agentHeight)) invalidSetting("agentHeight", "must be above 0", s.agentHeight);
    if (!std::isfinite(s.maxClimb) || s.maxClimb < 0.0f) {
        invalidSetting("maxClimb", "must be 0 or more", s.maxClimb);
    }
    // The compact heightfield keeps headroom in 8 bits of cells.
    if (s.agentHeight / s.cellHeight > 250.0f) {
        invalidSetting("agentHeight", "must be at most 250 cell heights", s.agentHeight);
    }
    for (int a = 0; a < 3; ++a) {
        if (!positive(s.queryExtents[a])) {
            invalidSetting("queryExtents", "must be above 0 on every axis", s.queryExtents[a]);
        }
    }
    // Recast's contours keep cell coordinates in 16 bits, border included.
    if (s.tileCells < 4 || s.tileCells > 1024) {
        invalidSetting("tileCells", "must be from 4 to 1024", static_cast<float>(s.tileCells));
    }
    if (s.tilesPerFrame < 1) {
        invalidSetting("tilesPerFrame", "must be 1 or more", static_cast<float>(s.tilesPerFrame));
    }
    settings_ = s;
    if (ground_) ground_->stale = true;  // eroded for the old agent size
}

void NavMeshSystem::build(const std::vector<NavBox>& boxes) {
    validateBoxes(boxes);  // before anything changes
    update(boxes, currentCarves(), true, kAllTiles);
    boxes_ = boxes;
    built_ = true;
}

void NavMeshSystem::buildOverFrames(const std::vector<NavBox>& boxes) {
    validateBoxes(boxes);
    update(boxes, currentCarves(), true, 0);
    boxes_ = boxes;
    built_ = true;
}

int NavMeshSystem::tilesPending() const {
    return ground_ ? static_cast<int>(ground_->pending.size()) : 0;
}

// Everything is built before anything is swapped, so a failure leaves the mesh
// and the kept tiles as they were. `budget` is how many of the tiles whose
// boxes changed are made now (kAllTiles for all); the others wait in
// `pending`, nearest the agents first, and the tiles there were stay till then.
void NavMeshSystem::update(const std::vector<NavBox>& boxes, std::vector<Carve> carves,
                           bool boxesChanged, int budget) {
    const TileGrid g(settings_);
    const bool fresh = !ground_ || ground_->stale;
    // Ground made for other settings cannot stand in for the new: all of it
    // is made again at once. With no ground at all there is nothing to keep
    // in step, and the first tiles come as any others do.
    if (ground_ && ground_->stale) budget = kAllTiles;
    std::map<TileKey, std::vector<NavBox>> wanted;
    if (fresh || boxesChanged) {
        checkExtent(boxes, settings_);
        wanted = boxesByTile(boxes, g);
    }

    // The tiles under an obstacle that came, went, moved or changed shape.
    std::set<TileKey> recut;
    if (!fresh) {
        std::vector<const Carve*> changed;
        std::vector<bool> matched(carved_.size(), false);
        for (const Carve& c : carves) {
            bool found = false;
            for (size_t j = 0; j < carved_.size() && !found; ++j) {
                if (!matched[j] && carved_[j].sameAs(c)) matched[j] = found = true;
            }
            if (!found) changed.push_back(&c);
        }
        for (size_t j = 0; j < carved_.size(); ++j) {
            if (!matched[j]) changed.push_back(&carved_[j]);
        }
        for (const Carve* c : changed) {
            for (const auto& [key, tile] : ground_->tiles) {
                if (carveTouches(*c, g, key, settings_)) recut.insert(key);
            }
        }
    }

    // The tiles whose boxes are not the ones kept, and the kept tiles with no
    // boxes left.
    std::map<TileKey, std::vector<NavBox>> changedBoxes;
    std::vector<TileKey> gone;
    if (fresh) {
        changedBoxes = std::move(wanted);
    } else if (boxesChanged) {
        for (auto& [key, list] : wanted) {
            const auto it = ground_->tiles.find(key);
            if (it == ground_->tiles.end() || !sameBoxes(it->second.boxes, list)) {
                changedBoxes.emplace(key, std::move(list));
            }
        }
        for (const auto& [key, tile] : ground_->tiles) {
            if (!wanted.count(key)) gone.push_back(key);
        }
    } else {
        changedBoxes = ground_->pending;
    }
    std::vector<TileKey> order;
    for (const auto& [key, list] : changedBoxes) order.push_back(key);
    if (budget != kAllTiles && static_cast<int>(order.size()) > budget) {
        // The ground where the agents are first: further away, nobody can tell.
        std::vector<vec3> at;
        for (const Ref<NavMeshAgent>& r : agents_) {
            if (const NavMeshAgent* a = r.get()) at.push_back(a->transform().position());
        }
        auto nearest = [&](const TileKey& k) {
            const vec2 c(g.origin(k.first) + g.size * 0.5f, g.origin(k.second) + g.size * 0.5f);
            float best = kFloatMax;
            for (const vec3& p : at) best = std::min(best, glm::length(vec2(p.x, p.z) - c));
            return best;
        };
        std::stable_sort(order.begin(), order.end(), [&](const TileKey& a, const TileKey& b) {
            return nearest(a) < nearest(b);
        });
    }
    const size_t now =
        budget == kAllTiles ? order.size() : std::min(order.size(), static_cast<size_t>(budget));
    std::map<TileKey, std::vector<NavBox>> stillPending;
    for (size_t i = now; i < order.size(); ++i)
        stillPending.emplace(order[i], changedBoxes[order[i]]);

    // A tile made anew with the same boxes, or cut again while its new boxes
    // wait, is cut from the ground it keeps (`field` stays empty until it is
    // taken over).
    std::vector<Tile> made;
    auto make = [&](const TileKey& key, std::vector<NavBox> list, const Tile* kept) {
        Tile t;
        t.key = key;
        t.boxes = std::move(list);
        if (!kept) t.field = buildGround(t.boxes, g, key, settings_);
        t.mesh = buildTileMesh(kept ? *kept->field : *t.field, g, key, carves, settings_);
        made.push_back(std::move(t));
    };
    for (size_t i = 0; i < now; ++i) make(order[i], std::move(changedBoxes[order[i]]), nullptr);
    for (const TileKey& key : recut) {
        if (changedBoxes.count(key) && !stillPending.count(key)) continue;  // made just now
        const auto it = ground_->tiles.find(key);
        if (it == ground_->tiles.end() || std::count(gone.begin(), gone.end(), key)) continue;
        make(key, it->second.boxes, &it->second);
    }

    // Will the new tiles fit the mesh there is?
    std::map<TileKey, int> polygons;
    if (!fresh) {
        for (const auto& [key, tile] : ground_->tiles) polygons[key] = tile.mesh.polygons;
    }
    for (const TileKey& key : gone) polygons.erase(key);
    for (const Tile& t : made) polygons[t.key] = t.mesh.polygons;
    int tiles = 0, most = 0;
    for (const auto& [key, n] : polygons) {
        tiles += n > 0 ? 1 : 0;
        most = std::max(most, n);
    }
    const Capacity capacity = capacityFor(tiles, most, settings_);
    const bool reassemble =
        fresh || !detour_ || tiles > detour_->maxTiles || most > detour_->maxPolygons;

    tilesRebuilt_ = static_cast<int>(made.size());
    carved_ = std::move(carves);
    if (reassemble) {
        dropMesh();  // it points into the tiles about to be replaced
        if (fresh) ground_ = std::make_unique<Ground>();
        ground_->pending = std::move(stillPending);
        commitTiles(made, gone, false);
        assemble(capacity.tiles, capacity.polygons);
        return;
    }
    ground_->pending = std::move(stillPending);
    commitTiles(made, gone, true);
    polygonCount_ = 0;
    for (const auto& [key, tile] : ground_->tiles) polygonCount_ += tile.mesh.polygons;
    if (polygonCount_ == 0) {
        dropMesh();
        return;
    }
    replaceAgentsOnChangedTiles();
}

void NavMeshSystem::commitTiles(std::vector<Tile>& made, const std::vector<TileKey>& gone,
                                bool inMesh) {
    auto& tiles = ground_->tiles;
    auto removeFromMesh = [&](Tile& t) {
        if (inMesh && t.ref) detour_->mesh->removeTile(t.ref, nullptr, nullptr);
        t.ref = 0;
    };
    for (const TileKey& key : gone) {
        const auto it = tiles.find(key);
        removeFromMesh(it->second);
        tiles.erase(it);
    }
    for (Tile& t : made) {
        auto it = tiles.find(t.key);
        if (it != tiles.end()) {
            removeFromMesh(it->second);
            if (!t.field) t.field = std::move(it->second.field);
            it->second = std::move(t);
        } else {
            it = tiles.emplace(t.key, std::move(t)).first;
        }
        Tile& now = it->second;
        if (inMesh && now.mesh.data &&
            dtStatusFailed(
                detour_->mesh->addTile(now.mesh.data.get(), now.mesh.size, 0, 0, &now.ref))) {
            throw std::runtime_error("navigation mesh build failed at adding a tile to the mesh");
        }
    }
}

// A new mesh with every tile in it, a new crowd, and every agent placed again.
void NavMeshSystem::assemble(int maxTiles, int maxPolygons) {
    polygonCount_ = 0;
    for (auto& [key, tile] : ground_->tiles) {
        tile.ref = 0;
        polygonCount_ += tile.mesh.polygons;
    }
    if (polygonCount_ == 0) return;
    const TileGrid g(settings_);
    dtNavMeshParams params{};
    params.tileWidth = g.size;
    params.tileHeight = g.size;
    params.maxTiles = maxTiles;
    params.maxPolys = maxPolygons;
    auto detour = std::make_unique<Detour>();
    detour->mesh.reset(dtAllocNavMesh());
    if (!detour->mesh || dtStatusFailed(detour->mesh->init(&params))) {
        polygonCount_ = 0;
        throw std::runtime_error("navigation mesh build failed at the Detour mesh");
    }
    detour->maxTiles = maxTiles;
    detour->maxPolygons = maxPolygons;
    for (auto& [key, tile] : ground_->tiles) {
        if (!tile.mesh.data) continue;
        if (dtStatusFailed(
                detour->mesh->addTile(tile.mesh.data.get(), tile.mesh.size, 0, 0, &tile.ref))) {
            polygonCount_ = 0;
            throw std::runtime_error("navigation mesh build failed at adding a tile to the mesh");
        }
    }
    detour->query.reset(dtAllocNavMeshQuery());
    if (!detour->query || dtStatusFailed(detour->query->init(detour->mesh.get(), kMaxQueryNodes))) {
        polygonCount_ = 0;
        throw std::runtime_error("navigation mesh build failed at the mesh query");
    }
    detour->filter.setIncludeFlags(kWalkFlag);
    detour->filter.setExcludeFlags(0);
    for (int a = 0; a < 3; ++a) detour->extents[a] = settings_.queryExtents[a];
    detour_ = std::move(detour);
    recreateCrowd(std::max(kInitialCrowdCapacity, static_cast<int>(2 * agents_.size())));
    for (const Ref<NavMeshAgent>& r : agents_) {
        NavMeshAgent* a = r.get();
        if (!a) continue;
        if (placeAgent(*a, a->transform().position()) && a->wantsDestination_) requestMove(*a);
    }
}

// The crowd and the mesh were kept. Detour keeps the polygons of the tiles
// that stayed, so an agent there stands where it stood; one whose polygon went
// with a rebuilt tile is put at the nearest point of the new one: where it
// stands, or at the edge of a cut that now covers it. Everyone on the way
// plans again, since the way may have opened or closed.
void NavMeshSystem::replaceAgentsOnChangedTiles() {
    for (const Ref<NavMeshAgent>& r : agents_) {
        NavMeshAgent* a = r.get();
        if (!a || a->crowdIndex_ < 0) continue;
        dtCrowdAgent* ag = detour_->crowd->getEditableAgent(a->crowdIndex_);
        if (!detour_->mesh->isValidPolyRef(ag->corridor.getFirstPoly())) {
            // Put back on the ground without leaving the crowd, so that it
            // keeps its pace.
            vec3 onMesh;
            const dtPolyRef ref = detour_->nearest(toVec(ag->npos), onMesh);
            if (!ref) {
                unplaceAgent(*a);
                continue;
            }
            ag->corridor.reset(ref, ptr(onMesh));
            ag->boundary.reset();
            dtVcopy(ag->npos, ptr(onMesh));
        }
        if (a->wantsDestination_) requestMove(*a);
    }
}

void NavMeshSystem::clear() {
    dropMesh();
    boxes_.clear();
    ground_.reset();
    carved_.clear();
    built_ = false;
    tilesRebuilt_ = 0;
}

// Crowd indices mean nothing once the crowd is gone, so they are cleared together with it.
// Destinations and wantsDestination_ are left alone for a later rebuild to pick up.
void NavMeshSystem::dropMesh() {
    for (const Ref<NavMeshAgent>& r : agents_) {
        if (NavMeshAgent* a = r.get()) {
            a->crowdIndex_ = -1;
            a->velocity_ = vec3(0.0f);
        }
    }
    placedCount_ = 0;
    detour_.reset();
    polygonCount_ = 0;
}

bool NavMeshSystem::hasMesh() const {
    return detour_ != nullptr;
}

void NavMeshSystem::onReload() {
    clear();
}

std::optional<vec3> NavMeshSystem::nearestPoint(const vec3& point) const {
    if (!detour_ || !finite(point)) return std::nullopt;
    vec3 onMesh;
    // Polygon reference 0 means nothing was found within the query extents, and the caller gets no
    // point instead of an unset one.
    if (!detour_->nearest(point, onMesh)) return std::nullopt;
    return onMesh;
}

// Returns the corners from start to end, both moved onto the mesh. The list is empty when there is
// no mesh, a point is not finite, or either end is too far from the mesh.
std::vector<vec3> NavMeshSystem::findPath(const vec3& from, const vec3& to) const {
    std::vector<vec3> corners;
    if (!detour_ || !finite(from) || !finite(to)) return corners;
    vec3 a, b;
    const dtPolyRef startRef = detour_->nearest(from, a);
    const dtPolyRef endRef = detour_->nearest(to, b);
    if (!startRef || !endRef) return corners;
    int count = 0;
    detour_->query->findPath(startRef, endRef, ptr(a), ptr(b), &detour_->filter,
                             detour_->path.data(), &count, kMaxPathPolys);
    if (count == 0) return corners;
    // Detour succeeds even if it cannot get to the end, and then gives a path to the polygon
    // nearest to it. Comparing the last polygon with endRef is what tells the two cases apart.
    if (detour_->path[count - 1] != endRef) {
        // The end cannot be reached: stop at the closest point that can.
        float closest[3];
        if (dtStatusSucceed(detour_->query->closestPointOnPoly(detour_->path[count - 1], ptr(b),
                                                               closest, nullptr))) {
            b = toVec(closest);
        }
    }
    int points = 0;
    // Turns the chain of polygons into the corner points of the shortest line through it. It has
    // to read the same path buffer that findPath has just filled.
    detour_->query->findStraightPath(ptr(a), ptr(b), detour_->path.data(), count,
                                     detour_->straight.data(), nullptr, nullptr, &points,
                                     kMaxStraightPoints);
    corners.reserve(static_cast<size_t>(points));
    for (int i = 0; i < points; ++i) corners.push_back(toVec(&detour_->straight[i * 3]));
    return corners;
}

bool NavMeshSystem::isReachable(const vec3& from, const vec3& to) const {
    if (!detour_ || !finite(from) || !finite(to)) return false;
    vec3 a, b;
    const dtPolyRef startRef = detour_->nearest(from, a);
    const dtPolyRef endRef = detour_->nearest(to, b);
    if (!startRef || !endRef) return false;
    // Polygons are convex, so two points in the same one are joined by a straight line and no
    // search is needed.
    if (startRef == endRef) return true;
    int count = 0;
    const dtStatus status =
        detour_->query->findPath(startRef, endRef, ptr(a), ptr(b), &detour_->filter,
                                 detour_->path.data(), &count, kMaxPathPolys);
    // The success status alone is not enough, because a partial path has it too; only a path
    // ending in the target's polygon proves that the way is open.
    return dtStatusSucceed(status) && count > 0 && detour_->path[count - 1] == endRef;
}

// --- the crowd ---------------------------------------------------------------

void NavMeshSystem::recreateCrowd(int capacity) {
    std::vector<NavMeshAgent*> agents;
    for (const Ref<NavMeshAgent>& r : agents_) {
        // Only agents that had a place are taken over here. After dropMesh there are none, and
        // rebuild then does the placing itself.
        if (NavMeshAgent* a = r.get(); a && a->crowdIndex_ >= 0) agents.push_back(a);
    }
    for (NavMeshAgent* a : agents) a->crowdIndex_ = -1;
    // Has to be reset before placing again: placeAgent counts up from here, and a stale count
    // could make ensureCapacity start another new crowd in the middle of this one.
    placedCount_ = 0;

    detour_->crowd.reset(dtAllocCrowd());
    if (!detour_->crowd || !detour_->crowd->init(capacity, std::max(settings_.agentRadius, 0.5f),
                                                 detour_->mesh.get())) {
        throw std::runtime_error("navigation: the crowd could not be created");
    }
    detour_->crowdCapacity = capacity;
    // Filter 0 is the one agentParams selects through queryFilterType.
    dtQueryFilter* filter = detour_->crowd->getEditableFilter(0);
    filter->setIncludeFlags(kWalkFlag);
    filter->setExcludeFlags(0);

    for (NavMeshAgent* a : agents) {
        if (placeAgent(*a, a->transform().position()) && a->wantsDestination_) requestMove(*a);
    }
}

void NavMeshSystem::ensureCapacity() {
    // Doubling keeps such replacements rare: the 17th agent in a crowd of 16 brings a new one of
    // 32. It must run before addAgent, which fails in a full crowd.
    if (placedCount_ >= detour_->crowdCapacity) recreateCrowd(detour_->crowdCapacity * 2);
}

// Gives the agent a place in the crowd at the mesh point nearest the position. Returns true at
// once if it already has one, and false without a mesh or when no ground is near; framePhase then
// tries again each frame.
bool NavMeshSystem::placeAgent(NavMeshAgent& agent, const vec3& position) {
    if (!detour_ || agent.crowdIndex_ >= 0) return agent.crowdIndex_ >= 0;
    vec3 onMesh;
    if (!finite(position) || !detour_->nearest(position, onMesh)) return false;
    ensureCapacity();
    const dtCrowdAgentParams params = agentParams(agent, agent.stopped_);
    const int index = detour_->crowd->addAgent(ptr(onMesh), &params);
    if (index < 0) return false;
    agent.crowdIndex_ = index;
    // Takes the object's own position and not the mesh point, because nothing has moved the object
    // yet. Storing the mesh point would look like an outside move in the next frame whenever the
    // two differ.
    agent.lastWritten_ = agent.transform().position();
    agent.velocity_ = vec3(0.0f);
    ++placedCount_;
    return true;
}

void NavMeshSystem::unplaceAgent(NavMeshAgent& agent) {
    // Makes a second call harmless; without it placedCount_ would go down twice for one agent.
    if (agent.crowdIndex_ < 0) return;
    if (detour_) detour_->crowd->removeAgent(agent.crowdIndex_);
    agent.crowdIndex_ = -1;
    agent.velocity_ = vec3(0.0f);
    --placedCount_;
}

// Needs an agent that has its place in the crowd. Success means only that the request was taken:
// the crowd plans during its updates, so the length is unknown and partial_ is cleared until
// finishAgentStep sees a valid path.
bool NavMeshSystem::requestMove(NavMeshAgent& agent) {
    agent.waitingAtPartialEnd_ = false;
    agent.partial_ = false;
    vec3 target;
    const dtPolyRef ref = detour_->nearest(agent.destination_, target);
    if (!ref || !detour_->crowd->requestMoveTarget(agent.crowdIndex_, ref, ptr(target))) {
        // With no mesh near the destination the wish is dropped as well, so the agent does not ask
        // again by itself.
        agent.wantsDestination_ = false;
        agent.remaining_ = 0.0f;
        detour_->crowd->resetMoveTarget(agent.crowdIndex_);
        return false;
    }
    agent.remaining_ = NavMeshAgent::kUnknown;
    return true;
}

void NavMeshSystem::addAgent(NavMeshAgent& agent) {
    agents_.push_back(Ref<NavMeshAgent>(&agent));
    agent.lastWritten_ = agent.transform().position();
    // The result may be ignored: an agent that finds no mesh stays in the list with index -1, and
    // framePhase keeps trying to place it.
    placeAgent(agent, agent.transform().position());
}

void NavMeshSystem::removeAgent(NavMeshAgent& agent) {
    // Comes first because it needs the crowd index. The object's transform is not touched, so the
    // object stays where it was last put.
    unplaceAgent(agent);
    agent.wantsDestination_ = false;
    agent.waitingAtPartialEnd_ = false;
    agent.partial_ = false;
    agent.remaining_ = 0.0f;
    agents_.erase(std::remove_if(agents_.begin(), agents_.end(),
                                 [&](const Ref<NavMeshAgent>& r) { return r.get() == &agent; }),
                  agents_.end());
}

bool NavMeshSystem::setAgentDestination(NavMeshAgent& agent, const vec3& destination) {
    if (!finite(destination)) return false;
    // Has to be worked out before destination_ is overwritten in the next line, or the distance
    // would always be 0.
    const bool same = agent.wantsDestination_ && distance(agent.destination_, destination) < 1e-3f;
    agent.destination_ = destination;
    agent.wantsDestination_ = true;
    if (agent.crowdIndex_ < 0) return false;  // kept until the agent is placed
    if (same) return true;                    // already on its way, or waiting for a way

    dtCrowdAgent* ag = detour_->crowd->getEditableAgent(agent.crowdIndex_);
    vec3 target;
    const dtPolyRef ref = detour_->nearest(destination, target);
    if (!ref) {
        resetAgentPath(agent);
        return false;
    }
    // A destination that creeps along (a pet following its owner) slides the end
    // of the path it already has; planning anew every frame would keep the
    // crowd from ever finishing a long path.
    if (ag->targetState == DT_CROWDAGENT_TARGET_VALID && !agent.partial_ &&
        !agent.waitingAtPartialEnd_ &&
        dtVdist2D(ag->targetPos, ptr(target)) <= kSlideRadii * ag->params.radius) {
        // The slide counts only if the corridor's end really got to the new target and lies in its
        // polygon; a wall in between stops it short. In that case control falls through to a fresh
        // plan.
        if (ag->corridor.moveTargetPosition(ptr(target), detour_->query.get(), &detour_->filter) &&
            dtVdist2DSqr(ag->corridor.getTarget(), ptr(target)) < 1e-6f &&
            ag->corridor.getLastPoly() == ref) {
            // The crowd's own record of the target has to follow the corridor, because
            // finishAgentStep compares targetRef with the last polygon and would otherwise take
            // the path for a partial one.
            dtVcopy(ag->targetPos, ptr(target));
            ag->targetRef = ref;
            agent.remaining_ = pathLengthLeft(agent);
            return true;
        }
    }
    return requestMove(agent);
}

void NavMeshSystem::resetAgentPath(NavMeshAgent& agent) {
    agent.wantsDestination_ = false;
    agent.waitingAtPartialEnd_ = false;
    agent.partial_ = false;
    agent.remaining_ = 0.0f;
    // The fields above are reset even for an agent without a place, which has no target in the
    // crowd to clear.
    if (agent.crowdIndex_ >= 0) detour_->crowd->resetMoveTarget(agent.crowdIndex_);
}

bool NavMeshSystem::warpAgent(NavMeshAgent& agent, const vec3& position) {
    if (!detour_ || !agent.isActiveAndEnabled() || !finite(position)) return false;
    vec3 onMesh;
    // The target is looked up before anything changes, so a failed warp keeps both the path and
    // the position.
    if (!detour_->nearest(position, onMesh)) return false;
    resetAgentPath(agent);
    // The agent leaves the crowd before its object moves and enters it again afterwards, so
    // placeAgent records the new position and the next frame does not take the warp for an outside
    // move.
    unplaceAgent(agent);
    agent.transform().setPosition(onMesh);
    return placeAgent(agent, onMesh);
}

void NavMeshSystem::syncAgentParams(NavMeshAgent& agent) {
    const dtCrowdAgentParams params = agentParams(agent, agent.stopped_);
    detour_->crowd->updateAgentParameters(agent.crowdIndex_, &params);
}

// --- obstacles ---------------------------------------------------------------

void NavMeshSystem::addObstacle(NavMeshObstacle& obstacle) {
    obstacles_.push_back(Ref<NavMeshObstacle>(&obstacle));
}

void NavMeshSystem::removeObstacle(NavMeshObstacle& obstacle) {
    obstacles_.erase(
        std::remove_if(obstacles_.begin(), obstacles_.end(),
                       [&](const Ref<NavMeshObstacle>& r) { return r.get() == &obstacle; }),
        obstacles_.end());
}

// Works out the present footprints in the order of obstacles_, which is the order carvesChanged
// relies on.
std::vector<NavMeshSystem::Carve> NavMeshSystem::currentCarves() const {
    std::vector<Carve> carves;
    for (const Ref<NavMeshObstacle>& r : obstacles_) {
        const NavMeshObstacle* o = r.get();
        if (!o) continue;
        const NavMeshAgent* own = o->gameObject().getComponent<NavMeshAgent>();
        // Turning such an agent on or off changes the number of footprints, and that difference
        // alone makes the next frame phase rebuild the mesh.
        if (own && own->isActiveAndEnabled()) continue;
        const Transform& t = o->transform();
        const vec3 scale = glm::abs(t.lossyScale());
        Carve c;
        c.box = o->shape == NavMeshObstacle::Shape::Box;
        c.center = t.transformPoint(o->center);
        float halfY;
        if (c.box) {
            c.halfX = std::fabs(o->size.x) * 0.5f * scale.x;
            c.halfZ = std::fabs(o->size.z) * 0.5f * scale.z;
            halfY = std::fabs(o->size.y) * 0.5f * scale.y;
            vec3 f = t.forward();
            f.y = 0.0f;
            // Tilt is dropped and only the heading is kept. A forward pointing straight up or down
            // has no heading, so 0 is used instead of dividing by a length near 0.
            const float len = glm::length(f);
            // Heading about the vertical: forward is (sin, cos) in x and z.
            c.sinYaw = len > 1e-6f ? f.x / len : 0.0f;
            c.cosYaw = len > 1e-6f ? f.z / len : 1.0f;
        } else {
            // The footprint stays a circle, so an uneven scale takes the larger side: a radius of
            // 0.5 at scales 1 in x and 3 in z becomes 1.5.
            c.radius = std::fabs(o->radius) * std::max(scale.x, scale.z);
            halfY = std::fabs(o->height) * 0.5f * scale.y;
        }
        c.bottom = c.center.y - halfY;
        c.top = c.center.y + halfY;
        carves.push_back(c);
    }
    return carves;
}

// Compares by index, so a change of order counts as a change. With two different obstacles,
// turning the first off and on again puts it last and causes one rebuild, though the ground is the
// same.
bool NavMeshSystem::carvesChanged(const std::vector<Carve>& now) const {
    if (now.size() != carved_.size()) return true;
    for (size_t i = 0; i < now.size(); ++i) {
        // The comparison is with the footprints cut into the mesh, not with last frame's, so a
        // slow drift adds up until it passes the tolerance and the mesh follows.
        if (!now[i].sameAs(carved_[i])) return true;
    }
    return false;
}

// Adds up the straight pieces between the corners left in the agent's corridor, heights included.
// Corners at 3 and then 4 units further on give 7. An empty corridor gives 0.
float NavMeshSystem::pathLengthLeft(const NavMeshAgent& agent) const {
    const dtCrowdAgent* ag = detour_->crowd->getAgent(agent.crowdIndex_);
    const dtPathCorridor& c = ag->corridor;
    if (c.getPathCount() == 0) return 0.0f;
    int points = 0;
    detour_->query->findStraightPath(ag->npos, c.getTarget(), c.getPath(), c.getPathCount(),
                                     detour_->straight.data(), nullptr, nullptr, &points,
                                     kMaxStraightPoints);
    float length = 0.0f;
    vec3 prev = toVec(ag->npos);
    for (int i = 0; i < points; ++i) {
        const vec3 next = toVec(&detour_->straight[i * 3]);
        length += glm::length(next - prev);
        prev = next;
    }
    return length;
}

// The end of a partial path lies on the edge of the ground, often in a corner,
// and the crowd's avoidance keeps an agent a little off every wall: near such
// an end it creeps on and may never arrive. Within a radius of the end it is
// walked on along the ground at the speed the crowd's braking would allow.
void NavMeshSystem::closeInOnPartialEnd(NavMeshAgent& agent, float dt) {
    dtCrowdAgent* ag = detour_->crowd->getEditableAgent(agent.crowdIndex_);
    const float r = ag->params.radius;
    if (agent.remaining_ > r || agent.remaining_ <= 0.0f) return;
    const float braking = ag->params.maxSpeed * agent.remaining_ / (2.0f * r);
    const float extra = (braking - std::hypot(ag->vel[0], ag->vel[2])) * dt;
    if (extra <= 0.0f) return;
    const dtPathCorridor& c = ag->corridor;
    int points = 0;
    detour_->query->findStraightPath(ag->npos, c.getTarget(), c.getPath(), c.getPathCount(),
                                     detour_->straight.data(), nullptr, nullptr, &points, 2);
    if (points == 0) return;
    const vec3 from = toVec(ag->npos);
    vec3 toward = toVec(&detour_->straight[0]) - from;
    if (points > 1 && glm::length(vec2(toward.x, toward.z)) < 1e-4f) {
        toward = toVec(&detour_->straight[3]) - from;
    }
    const float length = glm::length(vec2(toward.x, toward.z));
    if (length < 1e-4f) return;
    const vec3 to = from + toward * (std::min(extra, length) / length);
    ag->corridor.movePosition(ptr(to), detour_->query.get(), &detour_->filter);
    dtVcopy(ag->npos, ag->corridor.getPos());
    agent.remaining_ = pathLengthLeft(agent);
}

void NavMeshSystem::finishAgentStep(NavMeshAgent& agent, float dt) {
    dtCrowdAgent* ag = detour_->crowd->getEditableAgent(agent.crowdIndex_);
    if (agent.wantsDestination_ && !agent.waitingAtPartialEnd_) {
        switch (ag->targetState) {
            case DT_CROWDAGENT_TARGET_VALID: {
                agent.partial_ = ag->corridor.getLastPoly() != ag->targetRef;
                agent.remaining_ = pathLengthLeft(agent);
                // Never a longer hop than a frame's walk, or a trailing agent would
                // keep up with a creeping destination faster than it can walk.
                if (agent.partial_ && dt > 0.0f) closeInOnPartialEnd(agent, dt);
                const float snap = std::min(kArrivalTolerance, ag->params.maxSpeed * dt);
                if (agent.remaining_ <= std::max(agent.stoppingDistance, snap)) {
                    if (agent.remaining_ <= snap) {
                        ag->corridor.movePosition(ag->corridor.getTarget(), detour_->query.get(),
                                                  &detour_->filter);
                        dtVcopy(ag->npos, ag->corridor.getPos());
                    }
                    detour_->crowd->resetMoveTarget(agent.crowdIndex_);
                    zero(ag->vel);
                    zero(ag->dvel);
                    zero(ag->nvel);
                    agent.remaining_ = 0.0f;
                    if (agent.partial_) {
                        agent.waitingAtPartialEnd_ = true;
                    } else {
                        agent.wantsDestination_ = false;
                    }
                }
                break;
            }
            case DT_CROWDAGENT_TARGET_NONE:
            case DT_CROWDAGENT_TARGET_FAILED:
                agent.wantsDestination_ = false;
                agent.remaining_ = 0.0f;
                break;
            default:  // still planning, or planning again; the last length stands
                break;
        }
    }

    agent.velocity_ = toVec(ag->vel);
    Transform& t = agent.transform();
    const vec3 flat(agent.velocity_.x, 0.0f, agent.velocity_.z);
    const float speed = glm::length(flat);
    if (speed > kMinTurnSpeed && agent.angularSpeed > 0.0f && dt > 0.0f) {
        const quat current = t.rotation();
        const quat wanted = lookRotation(flat / speed);
        const float cosHalf = std::min(1.0f, std::fabs(glm::dot(current, wanted)));
        const float angle = 2.0f * std::acos(cosHalf) * kRad2Deg;
        const float step = agent.angularSpeed * dt;
        const quat turned = angle <= step ? wanted : slerpClamped(current, wanted, step / angle);
        t.setPositionAndRotation(toVec(ag->npos), turned);
    } else {
        t.setPosition(toVec(ag->npos));
    }
    agent.lastWritten_ = t.position();
}

void NavMeshSystem::framePhase(float dt) {
    agents_.erase(std::remove(agents_.begin(), agents_.end(), nullptr), agents_.end());
    obstacles_.erase(std::remove(obstacles_.begin(), obstacles_.end(), nullptr), obstacles_.end());
    if (built_) {
        std::vector<Carve> carves = currentCarves();
        if (tilesPending() > 0 || carvesChanged(carves)) {
            update(boxes_, std::move(carves), false, settings_.tilesPerFrame);
        }
    }
    if (!detour_) return;

    for (const Ref<NavMeshAgent>& r : agents_) {
        NavMeshAgent& a = *r;
        const vec3 at = a.transform().position();
        if (a.crowdIndex_ >= 0 && distance(at, a.lastWritten_) > kMovedTolerance) {
            unplaceAgent(a);  // moved from outside: start again from where it stands
        }
        if (a.crowdIndex_ < 0) {
            if (!placeAgent(a, at)) continue;
            if (a.wantsDestination_) requestMove(a);
        }
        syncAgentParams(a);
    }

    if (dt > 0.0f) detour_->crowd->update(dt, nullptr);

    for (const Ref<NavMeshAgent>& r : agents_) {
        NavMeshAgent& a = *r;
        if (a.crowdIndex_ >= 0) finishAgentStep(a, dt);
    }
}

}  // namespace eng
