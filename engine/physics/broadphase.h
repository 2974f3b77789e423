#pragma once
// Internal to engine/physics: Bullet's tree broadphase, filled in an order that keeps it shallow.
#include <vector>

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

namespace engine {

// Bullet's dynamic tree puts each new leaf beside the nearest one, so a row of bodies added
// from one end to the other (a stage's segments side by side) grows into a chain as deep as
// the row is long, and every insert, update and tree pass then walks the whole chain. Here new
// proxies wait, and go into the tree together before anything next reads it: the middle one
// of each run first, by halves, which leaves the tree about as deep as the log of its leaves.
// Which objects exist, and their order in the world, are as Bullet's own; pairs are still made
// by the step's tree pass, so only the tree's shape differs. It needs deferred pairing, which
// the world turns on; without it proxies go in one at a time, as Bullet's own do.
class Broadphase final : public btDbvtBroadphase {
public:
    btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType, void* userPtr,
                                   int collisionFilterGroup, int collisionFilterMask, btDispatcher* dispatcher) override;
    void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                 btDispatcher* dispatcher) override;
    void rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& rayCallback,
                 const btVector3& aabbMin = btVector3(0, 0, 0), const btVector3& aabbMax = btVector3(0, 0, 0)) override;
    void aabbTest(const btVector3& aabbMin, const btVector3& aabbMax, btBroadphaseAabbCallback& callback) override;
    void calculateOverlappingPairs(btDispatcher* dispatcher) override;
    void getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const override;
    void resetPool(btDispatcher* dispatcher) override;

    // Puts the waiting proxies into the tree.
    void Flush();
    size_t waitingCount() const { return _waiting.size(); }

private:
    std::vector<btDbvtProxy*> _waiting;
    std::vector<btDbvtProxy*> _order;
};

}  // namespace engine
