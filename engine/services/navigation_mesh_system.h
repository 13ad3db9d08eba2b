#pragma once

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/scene.h"

namespace eng {

class NavMeshAgent;
class NavMeshObstacle;

// A walkable box in world space, axis aligned. Its top face is the ground an
// agent walks on; its body blocks the headroom of any ground below it.
struct NavBox {
    vec3 min{0.0f};
    vec3 max{0.0f};

    static NavBox fromCenterSize(const vec3& center, const vec3& size) {
        return {center - size * 0.5f, center + size * 0.5f};
    }
};

// How the ground is sampled and how much room an agent needs. The mesh keeps
// `agentRadius`, rounded up to whole cells, away from every edge and obstacle,
// so agents with a larger radius may brush them. Edges on multiples of
// `cellSize` are exact; other edges are rounded out to the next cell.
struct NavMeshSettings {
    float cellSize = 0.5f;     // horizontal sample spacing
    float cellHeight = 0.02f;  // vertical sample spacing: the height error of the mesh
    float agentRadius = 0.5f;  // clearance kept from the edges of the ground
    float agentHeight = 2.0f;  // headroom needed under anything overhead
    float maxClimb = 0.4f;     // highest step between neighbouring ground
    // The mesh is made of square tiles this many cells a side (mesh tiles, not
    // the board's), each made again on its own when its boxes or the
    // obstacles over it change.
    int tileCells = 32;
    // How many mesh tiles whose boxes changed are made each frame phase after
    // `buildOverFrames`.
    int tilesPerFrame = 2;
    // How far a query point may lie from the mesh and still be moved onto it.
    vec3 queryExtents{2.0f, 2.0f, 2.0f};
};

// The navigation mesh of a scene and the crowd that moves its agents.
//
// The mesh is built from walkable boxes (the tile tops) and rebuilt whenever the
// game asks, for example after an area of the board opens, and whenever the
// enabled obstacles change, since their footprints are cut out of it. Only the
// mesh tiles whose boxes or obstacles changed are made again. Agents
// register themselves while they are enabled; every frame phase the crowd steps
// on game time and each agent's object is moved to its new position and turned
// along its velocity.
class NavMeshSystem : public SceneSystem {
  public:
    explicit NavMeshSystem(Scene& scene);
    ~NavMeshSystem() override;
    NavMeshSystem(const NavMeshSystem&) = delete;
    NavMeshSystem& operator=(const NavMeshSystem&) = delete;

    // Takes effect at the next build. Throws std::invalid_argument naming the
    // bad field.
    void setSettings(const NavMeshSettings& settings);
    const NavMeshSettings& settings() const { return settings_; }

    // Replaces the mesh with one built from these boxes, less the footprints of
    // the enabled obstacles; mesh tiles whose boxes are the same as last time
    // are kept. Agents on a tile made again are put on the new one where they
    // stand, or at the nearest point of it, and agents on their way plan again. An
    // empty list, or ground too narrow for the agent radius, leaves no mesh. A
    // box with a non-finite corner or min above max throws
    // std::invalid_argument naming the box, and the mesh stays as it was.
    void build(const std::vector<NavBox>& boxes);
    // The same, for a board that grows or shrinks in play: the mesh tiles whose
    // boxes changed are made a few each frame phase (`tilesPerFrame`), those
    // nearest the agents first, and until then the tiles there were stay;
    // tiles with no box left go at once. Obstacles
    // are cut as they change all the while. A bad box throws at once. The
    // first mesh comes the same way, a few tiles a frame (agents stand where
    // they are until the ground under them is made); one after new settings
    // is built whole at once.
    void buildOverFrames(const std::vector<NavBox>& boxes);
    // Mesh tiles still to be made after `buildOverFrames`.
    int tilesPending() const;
    // Forgets the boxes and the mesh.
    void clear();

    bool hasMesh() const;
    int polygonCount() const { return polygonCount_; }
    // Mesh tiles made anew by the last build, obstacle change or frame phase
    // with tiles waiting.
    int tilesRebuilt() const { return tilesRebuilt_; }

    // The closest point of the mesh within the query extents of `point`.
    std::optional<vec3> nearestPoint(const vec3& point) const;
    // The corners of the shortest path, from the mesh point nearest `from` to the
    // one nearest `to`. When `to` cannot be reached the path ends at the closest
    // reachable point; empty when either end is off the mesh.
    std::vector<vec3> findPath(const vec3& from, const vec3& to) const;
    // Both ends lie near the mesh and a path joins them.
    bool isReachable(const vec3& from, const vec3& to) const;

    // Agents and obstacles currently taking part (enabled, on active objects).
    size_t agentCount() const { return agents_.size(); }
    size_t obstacleCount() const { return obstacles_.size(); }

    void framePhase(float dt) override;
    void onReload() override;

    struct Carve;  // an obstacle footprint cut out of the mesh

  private:
    friend class NavMeshAgent;
    friend class NavMeshObstacle;
    struct Detour;
    struct Ground;  // per piece: its boxes rasterised and eroded, and its mesh
    struct Tile;

    void addAgent(NavMeshAgent& agent);
    void removeAgent(NavMeshAgent& agent);
    void addObstacle(NavMeshObstacle& obstacle);
    void removeObstacle(NavMeshObstacle& obstacle);
    bool setAgentDestination(NavMeshAgent& agent, const vec3& destination);
    void resetAgentPath(NavMeshAgent& agent);
    bool warpAgent(NavMeshAgent& agent, const vec3& position);

    void update(const std::vector<NavBox>& boxes, std::vector<Carve> carves, bool boxesChanged,
                int budget);
    void commitTiles(std::vector<Tile>& made, const std::vector<std::pair<int, int>>& gone,
                     bool inMesh);
    void assemble(int maxTiles, int maxPolygons);
    void replaceAgentsOnChangedTiles();
    void dropMesh();
    std::vector<Carve> currentCarves() const;
    bool carvesChanged(const std::vector<Carve>& now) const;
    void recreateCrowd(int capacity);
    void ensureCapacity();
    bool placeAgent(NavMeshAgent& agent, const vec3& position);
    void unplaceAgent(NavMeshAgent& agent);
    bool requestMove(NavMeshAgent& agent);
    void syncAgentParams(NavMeshAgent& agent);
    void closeInOnPartialEnd(NavMeshAgent& agent, float dt);
    void finishAgentStep(NavMeshAgent& agent, float dt);
    float pathLengthLeft(const NavMeshAgent& agent) const;

    NavMeshSettings settings_;
    std::unique_ptr<Detour> detour_;
    int polygonCount_ = 0;
    int tilesRebuilt_ = 0;
    int placedCount_ = 0;
    std::vector<Ref<NavMeshAgent>> agents_;
    std::vector<Ref<NavMeshObstacle>> obstacles_;
    std::vector<NavBox> boxes_;
    std::unique_ptr<Ground> ground_;  // the mesh points into its tiles' data
    bool built_ = false;              // boxes were given: obstacles rebuild the mesh
    std::vector<Carve> carved_;       // the footprints cut out of the current mesh
};

}  // namespace eng
