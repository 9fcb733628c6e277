// Signals: handlers end with the component or the connection that owns them; a publish survives
// handlers that connect, disconnect or destroy the publisher.
#include "platform/signal.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/harness.h"

namespace bg::test {
namespace {

// A publisher of its own, as every class with a signal is.
struct Ticker {
  Signal<Ticker, int> ticked;
  void Tick(int n) { ticked.Publish(n); }
};

// A subscriber that is a component, so it can be destroyed while the ticker goes on.
struct Counter : Component {
  std::vector<int>* seen = nullptr;
  void Hear(int n) { seen->push_back(n); }
};

struct Signals : ::testing::Test {
  Harness h;
  Ticker ticker;
  std::vector<int> seen;
  Counter* AddCounter(const char* name) {
    auto* c = h.engine.CreateObject(name)->AddComponent<Counter>();
    c->seen = &seen;
    return c;
  }
};

TEST_F(Signals, AHandlerBoundToAComponentEndsWhenTheComponentIsDestroyed) {
  Counter* lambdaOwner = AddCounter("a");
  Counter* methodOwner = AddCounter("b");
  ticker.ticked.Connect(*lambdaOwner, [this](int n) { seen.push_back(10 * n); });
  ticker.ticked.Connect(*methodOwner, &Counter::Hear);
  ticker.Tick(1);
  EXPECT_EQ(seen, (std::vector<int>{10, 1}));
  h.engine.Destroy(&methodOwner->gameObject());
  h.Frames(1);
  ticker.Tick(2);
  EXPECT_EQ(seen, (std::vector<int>{10, 1, 20})) << "the destroyed component's method is not called";
  EXPECT_EQ(ticker.ticked.size(), 1u);
}

TEST_F(Signals, AConnectionEndsItsHandlerWhenDroppedAndMayOutliveTheSignal) {
  {
    Connection c = ticker.ticked.Connect([this](int n) { seen.push_back(n); });
    ticker.Tick(1);
    Connection moved = std::move(c);
    EXPECT_FALSE(c.connected());
    EXPECT_TRUE(moved.connected());
    ticker.Tick(2);
  }
  ticker.Tick(3);
  EXPECT_EQ(seen, (std::vector<int>{1, 2}));
  EXPECT_EQ(ticker.ticked.size(), 0u);

  Connection late;
  {
    Ticker gone;
    late = gone.ticked.Connect([this](int n) { seen.push_back(n); });
    EXPECT_TRUE(late.connected());
  }
  EXPECT_FALSE(late.connected());
  late.Disconnect();  // the signal is gone; nothing to touch
}

TEST_F(Signals, APublishCallsOnlyTheHandlersConnectedWhenItBeganAndStillConnected) {
  Connection second;
  std::vector<Connection> added;
  Connection first = ticker.ticked.Connect([&](int n) {
    seen.push_back(n);
    added.push_back(ticker.ticked.Connect([&](int m) { seen.push_back(100 + m); }));
    second.Disconnect();
  });
  second = ticker.ticked.Connect([&](int n) { seen.push_back(-n); });
  ticker.Tick(1);
  EXPECT_EQ(seen, (std::vector<int>{1})) << "the handler added during the publish waits for the next one";
  seen.clear();
  first.Disconnect();
  ticker.Tick(2);
  EXPECT_EQ(seen, (std::vector<int>{102}));
}

TEST_F(Signals, AHandlerMayDestroyThePublisher) {
  auto owned = std::make_unique<Ticker>();
  Connection a = owned->ticked.Connect([&](int) { owned.reset(); });
  Connection b = owned->ticked.Connect([&](int n) { seen.push_back(n); });
  owned->Tick(1);
  EXPECT_EQ(owned, nullptr);
  EXPECT_TRUE(seen.empty()) << "handlers after the publisher went are skipped";
  EXPECT_FALSE(b.connected());
}

}  // namespace
}  // namespace bg::test
