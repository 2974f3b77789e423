/*
 * Pins down the calling rules of Event, using listeners that write their name and the raised value
 * to a shared log. Handlers run in the order they were added, and a raise works on the list as it
 * stood when it began, so changes made by a handler count from the next raise. A raise made inside
 * a handler runs to its end before the outer one goes on.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/flow/events/event.h"

namespace wirecity {
namespace {

// The log, event and other pointers are borrowed. The last two may stay null unless a handler that
// uses them is subscribed.
struct Listener {
    std::string name;
    std::vector<std::string>* log;
    Event<int>* event = nullptr;
    Listener* other = nullptr;

    void OnValue(int v) { log->push_back(name + std::to_string(v)); }
    // A second method on the same object shows that an entry is matched by object and method
    // together.
    void OnValueTwice(int v) { log->push_back(name + "twice" + std::to_string(v)); }
    void OnValueUnsubscribeSelf(int v) {
        log->push_back(name + std::to_string(v));
        event->Unsubscribe<&Listener::OnValueUnsubscribeSelf>(this);
    }
    void OnValueSubscribeOther(int v) {
        log->push_back(name + std::to_string(v));
        event->Subscribe<&Listener::OnValue>(other);
    }
    void OnValueUnsubscribeOther(int v) {
        log->push_back(name + std::to_string(v));
        event->Unsubscribe<&Listener::OnValue>(other);
    }
    void OnValueRaiseNested(int v) {
        log->push_back(name + std::to_string(v));
        // Only the value 1 raises again, which keeps the nesting from going on without end.
        if (v == 1) event->Raise(2);
    }
};

TEST(Event, CallsHandlersInOrderAddedOncePerAddition) {
    std::vector<std::string> log;
    Event<int> e;
    Listener a{"a", &log}, b{"b", &log};
    e.Subscribe<&Listener::OnValue>(&a);
    e.Subscribe<&Listener::OnValue>(&b);
    e.Subscribe<&Listener::OnValue>(&a);
    e.Raise(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "b1", "a1"}));
}

TEST(Event, UnsubscribeRemovesTheMostRecentEqualEntryOnly) {
    std::vector<std::string> log;
    Event<int> e;
    Listener a{"a", &log}, b{"b", &log};
    e.Subscribe<&Listener::OnValue>(&a);
    e.Subscribe<&Listener::OnValue>(&b);
    e.Subscribe<&Listener::OnValueTwice>(&a);
    e.Subscribe<&Listener::OnValue>(&a);
    // The list is a, b, a twice, a, and the last entry goes. Removing the first instead would
    // leave "atwice1" before "a1".
    e.Unsubscribe<&Listener::OnValue>(&a);
    e.Unsubscribe<&Listener::OnValue>(&b);
    e.Unsubscribe<&Listener::OnValue>(&b);  // not present any more: nothing happens
    e.Raise(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "atwice1"}));
}

TEST(Event, RaiseWithoutHandlersDoesNothing) {
    Event<int> e;
    // The null log is fine here because no handler is ever called.
    Listener a{"a", nullptr};
    e.Unsubscribe<&Listener::OnValue>(&a);
    e.Raise(3);
    EXPECT_EQ(e.handlerCount(), 0u);
}

TEST(Event, RaiseCallsTheListAsItStoodWhenItBegan) {
    std::vector<std::string> log;
    Event<int> e;

    // A handler that unsubscribes itself has run for this raise and is not called by the next.
    Listener self{"s", &log, &e};
    e.Subscribe<&Listener::OnValueUnsubscribeSelf>(&self);
    e.Raise(1);
    e.Raise(2);
    EXPECT_EQ(log, (std::vector<std::string>{"s1"}));

    // A handler added during a raise is first called by the next one.
    log.clear();
    Listener added{"n", &log}, adder{"a", &log, &e, &added};
    e.Subscribe<&Listener::OnValueSubscribeOther>(&adder);
    e.Raise(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a1"}));
    // If the adder stayed subscribed, the next raise would log "a2" as well and add the listener
    // once more.
    e.Unsubscribe<&Listener::OnValueSubscribeOther>(&adder);
    log.clear();
    e.Raise(2);
    EXPECT_EQ(log, (std::vector<std::string>{"n2"}));
    // Leaves the event empty, so the last part starts with only its own two handlers.
    e.Unsubscribe<&Listener::OnValue>(&added);

    // A handler removed during a raise before its turn is still called by that raise.
    log.clear();
    // The remover is subscribed first, so it takes the victim off the list while the victim's turn
    // in that raise is still to come.
    Listener victim{"v", &log}, remover{"r", &log, &e, &victim};
    e.Subscribe<&Listener::OnValueUnsubscribeOther>(&remover);
    e.Subscribe<&Listener::OnValue>(&victim);
    e.Raise(1);
    e.Raise(2);
    EXPECT_EQ(log, (std::vector<std::string>{"r1", "v1", "r2"}));
}

TEST(Event, NestedRaisesCompleteBeforeTheOuterOneContinues) {
    std::vector<std::string> log;
    Event<int> e;
    Listener a{"a", &log, &e}, b{"b", &log};
    e.Subscribe<&Listener::OnValueRaiseNested>(&a);
    e.Subscribe<&Listener::OnValue>(&b);
    e.Raise(1);
    // The outer raise logs a1, the nested raise of 2 then reaches both listeners, and only after
    // that does b get the 1.
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "a2", "b2", "b1"}));
}

}  // namespace
}  // namespace wirecity
