/*
 * Holds new proxies back and inserts them into Bullet's tree in one batch, medians first, so the
 * tree stays shallow. With deferred pairing, createProxy links a proxy into Bullet's stage list at
 * once but leaves its leaf null, and Flush makes the leaf later. The overrides that read or change
 * the tree call Flush before handing over to Bullet, which then meets no proxy without a leaf.
 */
#include "engine/physics/broadphase.h"

#include <algorithm>
#include <deque>
#include <new>
#include <utility>

namespace engine {

btBroadphaseProxy* Broadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType,
                                           void* userPtr, int collisionFilterGroup, int collisionFilterMask,
                                           btDispatcher* dispatcher) {
    // Without deferred pairing Bullet looks for a new proxy's overlaps in the tree at once, so
    // those still waiting must be in it first.
    if (!m_deferedcollide) {
        Flush();
        return btDbvtBroadphase::createProxy(aabbMin, aabbMax, shapeType, userPtr, collisionFilterGroup,
                                             collisionFilterMask, dispatcher);
    }
    // As Bullet makes one, but for the leaf, which Flush makes.
    auto* proxy = new (btAlignedAlloc(sizeof(btDbvtProxy), 16))
        btDbvtProxy(aabbMin, aabbMax, userPtr, collisionFilterGroup, collisionFilterMask);
    proxy->stage = m_stageCurrent;
    proxy->m_uniqueId = ++m_gid;
    proxy->leaf = nullptr;
    // The proxy becomes the head of the stage's doubly linked list: links[0] is the previous one,
    // links[1] the next.
    btDbvtProxy*& stage = m_stageRoots[m_stageCurrent];
    proxy->links[0] = nullptr;
    proxy->links[1] = stage;
    if (stage) stage->links[0] = proxy;
    stage = proxy;
    _waiting.push_back(proxy);
    return proxy;
}

void Broadphase::Flush() {
    if (_waiting.empty()) return;
    // Each run of proxies, split at its median along its longest side, gives its median first;
    // the runs are taken a level at a time, so each level halves the space the next ones fill.
    _order.clear();
    std::deque<std::pair<size_t, size_t>> runs{{0, _waiting.size()}};
    // Twice the true centre, which is enough because these values are only compared with each
    // other.
    const auto centre = [](const btDbvtProxy* p) { return p->m_aabbMin + p->m_aabbMax; };
    while (!runs.empty()) {
        const auto [begin, end] = runs.front();
        runs.pop_front();
        if (begin == end) continue;
        btVector3 low = centre(_waiting[begin]);
        btVector3 high = low;
        for (size_t i = begin + 1; i < end; ++i) {
            low.setMin(centre(_waiting[i]));
            high.setMax(centre(_waiting[i]));
        }
        const int axis = (high - low).maxAxis();
        // Seven proxies go in by sorted place as 3, 1, 5, 0, 2, 4, 6: the run 0 to 7, end
        // excluded, gives 3 and leaves 0 to 3 and 4 to 7.
        const size_t middle = begin + (end - begin) / 2;
        std::nth_element(_waiting.begin() + std::ptrdiff_t(begin), _waiting.begin() + std::ptrdiff_t(middle),
                         _waiting.begin() + std::ptrdiff_t(end), [&](const btDbvtProxy* a, const btDbvtProxy* b) {
                             const btScalar ca = centre(a)[axis];
                             const btScalar cb = centre(b)[axis];
                             // Equal centres fall back to the unique id, so the median does not
                             // depend on how the proxies lie in the list.
                             return ca != cb ? ca < cb : a->m_uniqueId < b->m_uniqueId;
                         });
        _order.push_back(_waiting[middle]);
        runs.emplace_back(begin, middle);
        runs.emplace_back(middle + 1, end);
    }
    _waiting.clear();
    for (btDbvtProxy* proxy : _order) {
        proxy->leaf = m_sets[0].insert(btDbvtVolume::FromMM(proxy->m_aabbMin, proxy->m_aabbMax), proxy);
    }
}

// Bullet removes a proxy by its leaf, and one destroyed while waiting would leave its pointer in
// the list.
void Broadphase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    Flush();
    btDbvtBroadphase::destroyProxy(proxy, dispatcher);
}

void Broadphase::setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                         btDispatcher* dispatcher) {
    Flush();
    btDbvtBroadphase::setAabb(proxy, aabbMin, aabbMax, dispatcher);
}

void Broadphase::rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& rayCallback,
                         const btVector3& aabbMin, const btVector3& aabbMax) {
    Flush();
    btDbvtBroadphase::rayTest(rayFrom, rayTo, rayCallback, aabbMin, aabbMax);
}

void Broadphase::aabbTest(const btVector3& aabbMin, const btVector3& aabbMax, btBroadphaseAabbCallback& callback) {
    Flush();
    btDbvtBroadphase::aabbTest(aabbMin, aabbMax, callback);
}

void Broadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
    Flush();
    btDbvtBroadphase::calculateOverlappingPairs(dispatcher);
}

void Broadphase::getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const {
    const_cast<Broadphase*>(this)->Flush();
    btDbvtBroadphase::getBroadphaseAabb(aabbMin, aabbMax);
}

// Bullet starts over only when its trees hold no leaves, so waiting proxies must become leaves
// before it counts.
void Broadphase::resetPool(btDispatcher* dispatcher) {
    Flush();
    btDbvtBroadphase::resetPool(dispatcher);
}

}  // namespace engine
