#include "engine/physics/broadphase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include <btBulletCollisionCommon.h>

namespace engine {
namespace {

// Each broadphase on its own pair cache, both with deferred pairing as the world runs them.
struct Pairing {
    std::unique_ptr<btDbvtBroadphase> broadphase;
    btCollisionDispatcher* dispatcher = nullptr;
    std::vector<btBroadphaseProxy*> proxies;  // by the number of the box they stand for

    explicit Pairing(std::unique_ptr<btDbvtBroadphase> b, btCollisionDispatcher& d)
        : broadphase(std::move(b)), dispatcher(&d) {
        broadphase->m_deferedcollide = true;
    }
    ~Pairing() {
        for (btBroadphaseProxy* p : proxies) {
            if (p) broadphase->destroyProxy(p, dispatcher);
        }
    }

    void Add(const btVector3& low, const btVector3& high) {
        const auto id = reinterpret_cast<void*>(proxies.size() + 1);
        proxies.push_back(broadphase->createProxy(low, high, BOX_SHAPE_PROXYTYPE, id, 1, -1, dispatcher));
    }
    // The pairs in the cache whose boxes touch now: pairs that parted leave the cache a few
    // at a time, in an order that follows the tree.
    std::set<std::pair<size_t, size_t>> Pairs() {
        broadphase->calculateOverlappingPairs(dispatcher);
        std::set<std::pair<size_t, size_t>> pairs;
        btBroadphasePairArray& array = broadphase->getOverlappingPairCache()->getOverlappingPairArray();
        for (int i = 0; i < array.size(); ++i) {
            if (!TestAabbAgainstAabb2(array[i].m_pProxy0->m_aabbMin, array[i].m_pProxy0->m_aabbMax,
                                      array[i].m_pProxy1->m_aabbMin, array[i].m_pProxy1->m_aabbMax)) {
                continue;
            }
            const auto a = reinterpret_cast<size_t>(array[i].m_pProxy0->m_clientObject);
            const auto b = reinterpret_cast<size_t>(array[i].m_pProxy1->m_clientObject);
            pairs.emplace(std::min(a, b), std::max(a, b));
        }
        return pairs;
    }
    // Every two boxes that touch, one against another.
    std::set<std::pair<size_t, size_t>> Touching() const {
        std::set<std::pair<size_t, size_t>> pairs;
        for (size_t i = 0; i < proxies.size(); ++i) {
            for (size_t j = i + 1; j < proxies.size(); ++j) {
                if (proxies[i] && proxies[j] &&
                    TestAabbAgainstAabb2(proxies[i]->m_aabbMin, proxies[i]->m_aabbMax, proxies[j]->m_aabbMin,
                                         proxies[j]->m_aabbMax)) {
                    pairs.emplace(i + 1, j + 1);
                }
            }
        }
        return pairs;
    }
    int depth() const { return btDbvt::maxdepth(broadphase->m_sets[0].m_root); }
};

struct Row {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
};

btVector3 Half(float h) { return btVector3(h, h, h); }

TEST(Broadphase, ARowAddedEndToEndMakesAShallowTreeWhereBulletsOwnMakesAChain) {
    Row row;
    Pairing ours(std::make_unique<Broadphase>(), row.dispatcher);
    Pairing stock(std::make_unique<btDbvtBroadphase>(), row.dispatcher);
    constexpr int kCount = 1000;
    for (int i = 0; i < kCount; ++i) {
        const btVector3 centre(float(i) * 2.0f, 0.0f, 0.0f);
        ours.Add(centre - Half(0.6f), centre + Half(0.6f));
        stock.Add(centre - Half(0.6f), centre + Half(0.6f));
    }
    EXPECT_EQ(ours.Pairs(), stock.Pairs());
    EXPECT_EQ(ours.Pairs().size(), 0u);  // a gap between each two and the next
    EXPECT_GT(stock.depth(), kCount / 2);
    EXPECT_LE(ours.depth(), 24);  // log2(1000) is 10
}

// Boxes scattered and in rows, added, moved, removed and added again between steps: the pairs
// that touch are Bullet's own at every step, and a query meets boxes added since the last step.
TEST(Broadphase, FindsTheSamePairsAsBulletsOwnThroughAddsMovesAndRemovals) {
    Row row;
    Pairing ours(std::make_unique<Broadphase>(), row.dispatcher);
    Pairing stock(std::make_unique<btDbvtBroadphase>(), row.dispatcher);
    std::mt19937 random(5);
    std::uniform_real_distribution<float> place(-20.0f, 20.0f);
    std::uniform_real_distribution<float> size(0.1f, 1.5f);
    const auto add = [&](const btVector3& centre, float half) {
        ours.Add(centre - Half(half), centre + Half(half));
        stock.Add(centre - Half(half), centre + Half(half));
    };
    for (int round = 0; round < 6; ++round) {
        for (int i = 0; i < 150; ++i) add(btVector3(place(random), place(random), place(random)), size(random));
        for (int i = 0; i < 60; ++i) add(btVector3(float(i) * 0.9f, float(round), 0.0f), 0.5f);
        if (round == 2) {
            // A box query before the step meets a box added since the last one.
            add(btVector3(0.0f, 40.0f, 0.0f), 1.0f);
            struct Hits final : btBroadphaseAabbCallback {
                std::set<size_t> ids;
                bool process(const btBroadphaseProxy* proxy) override {
                    ids.insert(reinterpret_cast<size_t>(proxy->m_clientObject));
                    return true;
                }
            };
            Hits hits;
            ours.broadphase->aabbTest(btVector3(-0.5f, 39.5f, -0.5f), btVector3(0.5f, 40.5f, 0.5f), hits);
            EXPECT_EQ(hits.ids, std::set<size_t>{ours.proxies.size()}) << "the box added last is met";
        }
        // Move a few of those just added and of older ones, remove others, all before the step.
        for (size_t k = 0; k < 40; ++k) {
            const size_t i = random() % ours.proxies.size();
            if (!ours.proxies[i]) continue;
            if (k % 3 == 0) {
                ours.broadphase->destroyProxy(ours.proxies[i], &row.dispatcher);
                stock.broadphase->destroyProxy(stock.proxies[i], &row.dispatcher);
                ours.proxies[i] = stock.proxies[i] = nullptr;
            } else {
                const btVector3 centre(place(random), place(random), place(random));
                ours.broadphase->setAabb(ours.proxies[i], centre - Half(1.0f), centre + Half(1.0f), &row.dispatcher);
                stock.broadphase->setAabb(stock.proxies[i], centre - Half(1.0f), centre + Half(1.0f), &row.dispatcher);
            }
        }
        const auto pairs = ours.Pairs();
        EXPECT_EQ(pairs, stock.Pairs()) << "round " << round;
        EXPECT_EQ(pairs, ours.Touching()) << "round " << round;
        EXPECT_FALSE(pairs.empty());
        EXPECT_EQ(static_cast<Broadphase&>(*ours.broadphase).waitingCount(), 0u);
    }
}

}  // namespace
}  // namespace engine
