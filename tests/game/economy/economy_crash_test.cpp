// The economy's saves on the real store, with the game killed after each write in turn.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "engine/storage/sqlite_store.h"
#include "game/economy/gift_controller.h"
#include "game/economy/gold_config.h"
#include "game/economy/gold_controller.h"
#include "game/economy/skins_config.h"
#include "game/economy/skins_controller.h"
#include "game/flow/stages_controller.h"
#include "game/services/ads_controller.h"
#include "game/ui/skins_window.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_scene.h"

namespace wirecity {
namespace {

using testing::TempFolder;
using testing::TestScene;

// Passes everything to the profile's store and kills the process once its write number
// killAfter has returned.
class KillingStore final : public engine::KeyValueStore {
public:
    KillingStore(engine::KeyValueStore& store, int killAfter) : _store(store), _killAfter(killAfter) {}

    // Reads pass through uncounted, so killAfter numbers the writes alone.
    std::optional<int> FindInt(std::string_view key) const override { return _store.FindInt(key); }
    std::optional<std::string> FindString(std::string_view key) const override { return _store.FindString(key); }
    bool HasKey(std::string_view key) const override { return _store.HasKey(key); }
    void SetInt(std::string_view key, int value) override {
        _store.SetInt(key, value);
        Wrote();
    }
    void SetString(std::string_view key, std::string_view value) override {
        _store.SetString(key, value);
        Wrote();
    }
    void DeleteKey(std::string_view key) override {
        _store.DeleteKey(key);
        Wrote();
    }
    void DeleteAll() override {
        _store.DeleteAll();
        Wrote();
    }
    // The bounds of a group are not counted as writes. A kill on a write inside a group therefore
    // lands before EndWriteGroup, which leaves the group unfinished on disk.
    void BeginWriteGroup() override { _store.BeginWriteGroup(); }
    void EndWriteGroup() override { _store.EndWriteGroup(); }

private:
    void Wrote() {
        // SIGKILL cannot be caught, so no destructor or exit handler gets to tidy up. If killAfter
        // is larger than the number of writes, the process runs to its end.
        if (++_writes == _killAfter) raise(SIGKILL);
    }
    engine::KeyValueStore& _store;
    int _killAfter;
    int _writes = 0;
};

constexpr int kStartGold = 1000;

// In the forked child: buys the next cable skin, then takes the gift of the fourth stage for
// a watched video, as the game's buttons and adverts raise them.
[[noreturn]] void BuyAndTakeAGift(const std::filesystem::path& profile, int killAfter) {
    std::string error;
    auto disk = engine::SqliteStore::Open(profile, error);
    // A code other than 0, so the parent can tell a store that would not open from a completed
    // run.
    if (!disk) _exit(3);
    KillingStore store(*disk, killAfter);
    {
        // The inner scope ends the scene while both stores are still alive, so a write made during
        // its teardown would be counted as well.
        TestScene t;
        // Registered before the controllers are spawned, so their saves go through the counting
        // store.
        t.scene().container().Register<engine::KeyValueStore>(store);
        t.scene().container().Register(t.resources().Load<SkinsConfig>("configs/skins"));
        t.scene().container().Register(t.resources().Load<GoldConfig>("configs/gold"));
        t.scene().container().Register(t.resources().Load<GiftConfig>("configs/gifts"));
        t.Spawn<GoldController>("Gold");
        t.Spawn<SkinsController>("Skins");
        t.Spawn<GiftController>("Gifts");
        t.Step();
        SkinUnlockButton::SkinPurchaseRequested.Raise(SkinType::Cable);
        StagesController::StageFinished.Raise(4, true);
        AdsController::GiftOfGoldForAdApproved.Raise();
        t.Step();
    }
    // Leaves at once, without running the exit handlers inherited from the test process or closing
    // disk, so the result depends on writes already made.
    _exit(0);
}

TEST(EconomyCrash, AKillAfterAnyWriteKeepsGoldSkinsAndGiftsInStep) {
    int price = 0;
    int gift = 0;
    {
        TestScene loaded;
        // One cable skin is owned at the start, so the next one costs the price at index 1; the
        // first gift is the reward at index 0.
        price = loaded.resources().Load<SkinsConfig>("configs/skins").cableSkinPrices.at(1);
        gift = loaded.resources().Load<GiftConfig>("configs/gifts").goldRewards.at(0);
    }
    ASSERT_GT(price, 0);
    // Gold, cable skins owned, gifts opened: before, after the purchase, after the gift.
    using State = std::tuple<int, int, int>;
    // With a price of 300 and a gift of 50, say, gold may be 1000, 700 or 750. Finding 700 with
    // one skin would mean the gold was paid and the skin lost, a mix that matches no entry.
    const std::vector<State> sound = {{kStartGold, 1, 0}, {kStartGold - price, 2, 0},
                                      {kStartGold - price + gift, 2, 1}};

    int kills = 0;
    // Each round starts from a fresh profile and lets one more write through. If the child makes
    // four writes, rounds 1 to 4 are killed and round 5 exits by itself and ends the loop.
    for (int killAfter = 1; killAfter < 50; ++killAfter) {
        TempFolder folder;
        {
            std::string error;
            // The inner scope closes this store before the fork, as an open SQLite connection must
            // not be carried into a child process.
            auto store = engine::SqliteStore::Open(folder.path, error);
            ASSERT_TRUE(store) << error;
            store->SetInt("Gold", kStartGold);
        }
        const pid_t child = fork();
        ASSERT_NE(child, -1);
        // The call does not return, so the child never reaches the checks below or forks children
        // of its own.
        if (child == 0) BuyAndTakeAGift(folder.path, killAfter);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        std::string error;
        auto store = engine::SqliteStore::Open(folder.path, error);
        ASSERT_TRUE(store) << error;
        // The skin count defaults to 1 because the starting profile stores gold alone.
        const State found{store->GetInt("Gold"), store->GetInt("UnlockedCableSkins", 1), store->GetInt("giftsOpeend")};
        EXPECT_NE(std::find(sound.begin(), sound.end(), found), sound.end())
            << "killed after write " << killAfter << ": gold " << std::get<0>(found) << ", skins "
            << std::get<1>(found) << ", gifts " << std::get<2>(found);
        if (WIFEXITED(status)) {
            ASSERT_EQ(WEXITSTATUS(status), 0);
            EXPECT_EQ(found, sound.back()) << "every write made";
            break;
        }
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
        ++kills;
    }
    // Guards against a pass without a test: had the purchase and the gift written nothing, the
    // first child would exit unharmed and no state would have been cut.
    EXPECT_GE(kills, 3) << "the writes were there to be cut";
}

}  // namespace
}  // namespace wirecity
