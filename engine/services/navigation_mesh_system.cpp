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
#include <type_traits>
#include <sstream>
#include <stdexcept>
#include <string>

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
    BuildContext() : rcContext(true) {}
    std::string errors;

  protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        if (category != RC_LOG_ERROR) return;
        if (!errors.empty()) errors += "; ";
        errors.append(msg, static_cast<size_t>(len));
    }
};

[[noreturn]] void buildFailed(const char* step, const BuildContext& ctx) {
    std::string what = std::string("navigation mesh build failed at ") + step;
    if (!ctx.errors.empty()) what += ": " + ctx.errors;
    throw std::runtime_error(what);
}

bool finite(const vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

void validateBoxes(const std::vector<NavBox>& boxes) {
    static const char* const kAxis[3] = {"x", "y", "z"};
    for (size_t i = 0; i < boxes.size(); ++i) {
        const NavBox& b = boxes[i];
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

    bool sameAs(const Carve& o) const {
        constexpr float e = 1e-3f;
        return box == o.box && distance(center, o.center) < e && std::fabs(radius - o.radius) < e &&
               std::fabs(halfX - o.halfX) < e && std::fabs(halfZ - o.halfZ) < e &&
               std::fabs(sinYaw - o.sinYaw) < e && std::fabs(cosYaw - o.cosYaw) < e &&
               std::fabs(bottom - o.bottom) < e && std::fabs(top - o.top) < e;
    }
};

namespace {

struct BuiltMesh {
    std::unique_ptr<dtNavMesh, NavMeshDeleter> mesh;
    int polygons = 0;
};

using CompactField = std::unique_ptr<rcCompactHeightfield, CompactDeleter>;

// The Recast pipeline over box geometry, first half: each box is rasterised
// whole, its top face walkable and the rest solid, so a box over other ground
// takes away the headroom there; then the ground is eroded by the agent
// radius, which keeps agents that far from the edges. This is most of a
// build's cost and depends on the boxes alone, so it is made once per board
// and every obstacle change starts again from a copy of it. None for no boxes.
CompactField buildGround(const std::vector<NavBox>& boxes, const NavMeshSettings& s) {
    if (boxes.empty()) return nullptr;

    vec3 lo(kFloatMax), hi(-kFloatMax);
    for (const NavBox& b : boxes) {
        lo = glm::min(lo, b.min);
        hi = glm::max(hi, b.max);
    }
    const float cs = s.cellSize;
    const float ch = s.cellHeight;
    // The grid is aligned to whole cells of the world so that tile edges on
    // multiples of the cell size fall on cell boundaries; any other edge is
    // rounded out to the next boundary.
    float bmin[3] = {std::floor(lo.x / cs) * cs - cs, std::floor(lo.y / ch) * ch - ch,
                     std::floor(lo.z / cs) * cs - cs};
    float bmax[3] = {std::ceil(hi.x / cs) * cs + cs, hi.y + ch, std::ceil(hi.z / cs) * cs + cs};
    if ((bmax[1] - bmin[1]) / ch >= static_cast<float>(RC_SPAN_MAX_HEIGHT)) {
        std::ostringstream msg;
        msg << "navigation mesh: walkable boxes span " << (hi.y - lo.y)
            << " units of height, more than " << ch * (RC_SPAN_MAX_HEIGHT - 2)
            << " allowed at a cell height of " << ch;
        throw std::invalid_argument(msg.str());
    }
    int width = 0, depth = 0;
    rcCalcGridSize(bmin, bmax, cs, &width, &depth);
    constexpr int kMaxGrid = 4096;
    if (width > kMaxGrid || depth > kMaxGrid) {
        std::ostringstream msg;
        msg << "navigation mesh: walkable boxes cover " << (hi.x - lo.x) << " x " << (hi.z - lo.z)
            << " units, more than " << kMaxGrid << " cells of " << cs << " a side";
        throw std::invalid_argument(msg.str());
    }

    // Eight corners and twelve triangles a box; the first two triangles are the top.
    std::vector<float> verts;
    std::vector<int> tris;
    std::vector<unsigned char> areas;
    verts.reserve(boxes.size() * 24);
    tris.reserve(boxes.size() * 36);
    areas.reserve(boxes.size() * 12);
    static const int kBoxTris[36] = {
        4, 5, 6, 4, 6, 7,  // top (y = max)
        0, 2, 1, 0, 3, 2,  // bottom
        0, 1, 5, 0, 5, 4,  // z = min
        3, 7, 6, 3, 6, 2,  // z = max
        0, 4, 7, 0, 7, 3,  // x = min
        1, 2, 6, 1, 6, 5,  // x = max
    };
    for (const NavBox& b : boxes) {
        const float x0 = b.min.x, x1 = b.max.x, z0 = b.min.z, z1 = b.max.z;
        const int base = static_cast<int>(verts.size() / 3);
        const float corners[8][3] = {
            {x0, b.min.y, z0}, {x1, b.min.y, z0}, {x1, b.min.y, z1}, {x0, b.min.y, z1},
            {x0, b.max.y, z0}, {x1, b.max.y, z0}, {x1, b.max.y, z1}, {x0, b.max.y, z1},
        };
        for (const auto& c : corners) verts.insert(verts.end(), c, c + 3);
        for (int i = 0; i < 36; ++i) tris.push_back(base + kBoxTris[i]);
        areas.push_back(RC_WALKABLE_AREA);
        areas.push_back(RC_WALKABLE_AREA);
        areas.insert(areas.end(), 10, RC_NULL_AREA);
    }

    const int walkableHeight = static_cast<int>(std::ceil(s.agentHeight / ch));
    const int walkableClimb = static_cast<int>(std::floor(s.maxClimb / ch));
    const int walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cs));

    BuildContext ctx;
    std::unique_ptr<rcHeightfield, HeightfieldDeleter> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, width, depth, bmin, bmax, cs, ch)) {
        buildFailed("the heightfield", ctx);
    }
    if (!rcRasterizeTriangles(&ctx, verts.data(), static_cast<int>(verts.size() / 3), tris.data(),
                              areas.data(), static_cast<int>(areas.size()), *solid,
                              walkableClimb)) {
        buildFailed("rasterising the boxes", ctx);
    }
    rcFilterLowHangingWalkableObstacles(&ctx, walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, walkableHeight, *solid);

    std::unique_ptr<rcCompactHeightfield, CompactDeleter> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, walkableHeight, walkableClimb, *solid, *chf)) {
        buildFailed("the compact heightfield", ctx);
    }
    solid.reset();
    if (walkableRadius > 0 && !rcErodeWalkableArea(&ctx, walkableRadius, *chf)) {
        buildFailed("eroding by the agent radius", ctx);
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
        using T = std::remove_const_t<std::remove_pointer_t<std::remove_reference_t<decltype(dst)>>>;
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

// Second half: obstacle footprints are cut out of (a copy of) the eroded
// ground, and what is left is turned into convex polygons.
BuiltMesh buildMesh(const rcCompactHeightfield& ground,
                    const std::vector<NavMeshSystem::Carve>& carves, const NavMeshSettings& s) {
    BuiltMesh out;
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
    // lone tile top is exactly such a region.
    constexpr int kMinRegionArea = 0;
    constexpr int kMergeRegionArea = 400;
    if (!rcBuildRegionsMonotone(&ctx, *chf, 0, kMinRegionArea, kMergeRegionArea)) {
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
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.cs = cs;
    params.ch = ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int dataSize = 0;
    if (!dtCreateNavMeshData(&params, &data, &dataSize)) buildFailed("the Detour mesh data", ctx);
    out.mesh.reset(dtAllocNavMesh());
    if (!out.mesh || dtStatusFailed(out.mesh->init(data, dataSize, DT_TILE_FREE_DATA))) {
        dtFree(data);
        buildFailed("the Detour mesh", ctx);
    }
    out.polygons = pmesh->npolys;
    return out;
}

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
    dtQueryFilter filter;
    float extents[3] = {2.0f, 2.0f, 2.0f};
    mutable std::vector<dtPolyRef> path = std::vector<dtPolyRef>(kMaxPathPolys);
    mutable std::vector<float> straight = std::vector<float>(kMaxStraightPoints * 3);

    dtPolyRef nearest(const vec3& point, vec3& onMesh) const {
        dtPolyRef ref = 0;
        float p[3];
        if (dtStatusFailed(query->findNearestPoly(ptr(point), extents, &filter, &ref, p))) return 0;
        if (ref) onMesh = toVec(p);
        return ref;
    }
};

namespace {

dtCrowdAgentParams agentParams(const NavMeshAgent& a, bool stopped) {
    dtCrowdAgentParams p{};
    p.radius = std::max(a.radius, 0.01f);
    p.height = std::max(a.height, 0.01f);
    p.maxAcceleration = std::max(a.acceleration, 0.0f);
    p.maxSpeed = stopped ? 0.0f : std::max(a.speed, 0.0f);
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

}  // namespace

NavMeshSystem::NavMeshSystem(Scene& /*scene*/) {}

NavMeshSystem::~NavMeshSystem() = default;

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
    settings_ = s;
    ground_.reset();  // eroded for the old agent size
}

struct NavMeshSystem::Ground {
    CompactField field;
};

void NavMeshSystem::build(const std::vector<NavBox>& boxes) {
    validateBoxes(boxes);  // before anything changes
    auto ground = std::make_unique<Ground>();
    ground->field = buildGround(boxes, settings_);
    boxes_ = boxes;
    ground_ = std::move(ground);
    built_ = true;
    rebuild(currentCarves());
}

void NavMeshSystem::rebuild(std::vector<Carve> carves) {
    if (!ground_) {  // the settings changed since the boxes came
        auto ground = std::make_unique<Ground>();
        ground->field = buildGround(boxes_, settings_);
        ground_ = std::move(ground);
    }
    BuiltMesh built;
    if (ground_->field) built = buildMesh(*ground_->field, carves, settings_);
    dropMesh();
    carved_ = std::move(carves);
    polygonCount_ = built.polygons;
    if (!built.mesh) return;
    auto detour = std::make_unique<Detour>();
    detour->mesh = std::move(built.mesh);
    detour->query.reset(dtAllocNavMeshQuery());
    if (!detour->query || dtStatusFailed(detour->query->init(detour->mesh.get(), kMaxQueryNodes))) {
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

void NavMeshSystem::clear() {
    dropMesh();
    boxes_.clear();
    ground_.reset();
    carved_.clear();
    built_ = false;
}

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
    if (!detour_->nearest(point, onMesh)) return std::nullopt;
    return onMesh;
}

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
    if (detour_->path[count - 1] != endRef) {
        // The end cannot be reached: stop at the closest point that can.
        float closest[3];
        if (dtStatusSucceed(detour_->query->closestPointOnPoly(detour_->path[count - 1], ptr(b),
                                                               closest, nullptr))) {
            b = toVec(closest);
        }
    }
    int points = 0;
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
    if (startRef == endRef) return true;
    int count = 0;
    const dtStatus status =
        detour_->query->findPath(startRef, endRef, ptr(a), ptr(b), &detour_->filter,
                                 detour_->path.data(), &count, kMaxPathPolys);
    return dtStatusSucceed(status) && count > 0 && detour_->path[count - 1] == endRef;
}

// --- the crowd ---------------------------------------------------------------

void NavMeshSystem::recreateCrowd(int capacity) {
    std::vector<NavMeshAgent*> agents;
    for (const Ref<NavMeshAgent>& r : agents_) {
        if (NavMeshAgent* a = r.get(); a && a->crowdIndex_ >= 0) agents.push_back(a);
    }
    for (NavMeshAgent* a : agents) a->crowdIndex_ = -1;
    placedCount_ = 0;

    detour_->crowd.reset(dtAllocCrowd());
    if (!detour_->crowd || !detour_->crowd->init(capacity, std::max(settings_.agentRadius, 0.5f),
                                                 detour_->mesh.get())) {
        throw std::runtime_error("navigation: the crowd could not be created");
    }
    detour_->crowdCapacity = capacity;
    dtQueryFilter* filter = detour_->crowd->getEditableFilter(0);
    filter->setIncludeFlags(kWalkFlag);
    filter->setExcludeFlags(0);

    for (NavMeshAgent* a : agents) {
        if (placeAgent(*a, a->transform().position()) && a->wantsDestination_) requestMove(*a);
    }
}

void NavMeshSystem::ensureCapacity() {
    if (placedCount_ >= detour_->crowdCapacity) recreateCrowd(detour_->crowdCapacity * 2);
}

bool NavMeshSystem::placeAgent(NavMeshAgent& agent, const vec3& position) {
    if (!detour_ || agent.crowdIndex_ >= 0) return agent.crowdIndex_ >= 0;
    vec3 onMesh;
    if (!finite(position) || !detour_->nearest(position, onMesh)) return false;
    ensureCapacity();
    const dtCrowdAgentParams params = agentParams(agent, agent.stopped_);
    const int index = detour_->crowd->addAgent(ptr(onMesh), &params);
    if (index < 0) return false;
    agent.crowdIndex_ = index;
    agent.lastWritten_ = agent.transform().position();
    agent.velocity_ = vec3(0.0f);
    ++placedCount_;
    return true;
}

void NavMeshSystem::unplaceAgent(NavMeshAgent& agent) {
    if (agent.crowdIndex_ < 0) return;
    if (detour_) detour_->crowd->removeAgent(agent.crowdIndex_);
    agent.crowdIndex_ = -1;
    agent.velocity_ = vec3(0.0f);
    --placedCount_;
}

bool NavMeshSystem::requestMove(NavMeshAgent& agent) {
    agent.waitingAtPartialEnd_ = false;
    agent.partial_ = false;
    vec3 target;
    const dtPolyRef ref = detour_->nearest(agent.destination_, target);
    if (!ref || !detour_->crowd->requestMoveTarget(agent.crowdIndex_, ref, ptr(target))) {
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
    placeAgent(agent, agent.transform().position());
}

void NavMeshSystem::removeAgent(NavMeshAgent& agent) {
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
        if (ag->corridor.moveTargetPosition(ptr(target), detour_->query.get(), &detour_->filter) &&
            dtVdist2DSqr(ag->corridor.getTarget(), ptr(target)) < 1e-6f &&
            ag->corridor.getLastPoly() == ref) {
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
    if (agent.crowdIndex_ >= 0) detour_->crowd->resetMoveTarget(agent.crowdIndex_);
}

bool NavMeshSystem::warpAgent(NavMeshAgent& agent, const vec3& position) {
    if (!detour_ || !agent.isActiveAndEnabled() || !finite(position)) return false;
    vec3 onMesh;
    if (!detour_->nearest(position, onMesh)) return false;
    resetAgentPath(agent);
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

std::vector<NavMeshSystem::Carve> NavMeshSystem::currentCarves() const {
    std::vector<Carve> carves;
    for (const Ref<NavMeshObstacle>& r : obstacles_) {
        const NavMeshObstacle* o = r.get();
        if (!o) continue;
        const NavMeshAgent* own = o->gameObject().getComponent<NavMeshAgent>();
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
            const float len = glm::length(f);
            // Heading about the vertical: forward is (sin, cos) in x and z.
            c.sinYaw = len > 1e-6f ? f.x / len : 0.0f;
            c.cosYaw = len > 1e-6f ? f.z / len : 1.0f;
        } else {
            c.radius = std::fabs(o->radius) * std::max(scale.x, scale.z);
            halfY = std::fabs(o->height) * 0.5f * scale.y;
        }
        c.bottom = c.center.y - halfY;
        c.top = c.center.y + halfY;
        carves.push_back(c);
    }
    return carves;
}

bool NavMeshSystem::carvesChanged(const std::vector<Carve>& now) const {
    if (now.size() != carved_.size()) return true;
    for (size_t i = 0; i < now.size(); ++i) {
        if (!now[i].sameAs(carved_[i])) return true;
    }
    return false;
}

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

void NavMeshSystem::finishAgentStep(NavMeshAgent& agent, float dt) {
    dtCrowdAgent* ag = detour_->crowd->getEditableAgent(agent.crowdIndex_);
    if (agent.wantsDestination_ && !agent.waitingAtPartialEnd_) {
        switch (ag->targetState) {
            case DT_CROWDAGENT_TARGET_VALID: {
                agent.partial_ = ag->corridor.getLastPoly() != ag->targetRef;
                agent.remaining_ = pathLengthLeft(agent);
                // Never a longer hop than a frame's walk, or a trailing agent would
                // keep up with a creeping destination faster than it can walk.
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
        if (carvesChanged(carves)) rebuild(std::move(carves));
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
