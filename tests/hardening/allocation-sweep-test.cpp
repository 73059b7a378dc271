// The allocation-failure sweep: for every operation that allocates, on every registered
// effect, the 1st, 2nd, ... allocation of the operation is refused in turn until a run meets
// no refusal. Each refused run must answer the right code, hand out nothing, leak nothing,
// draw nothing, and leave an instance that works afterwards.
#include <gtest/gtest.h>

#include <functional>

#include "host/registry.h"
#include "tests/hardening/guarded-scene.h"
#include "tests/hardening/hardening-fixture.h"

namespace tessera::testing {
namespace {

// Bounds a sweep that would otherwise not end. The last run has to be the one without a refusal,
// so an operation may make at most 63 allocations before Sweep reports a failure.
constexpr int kMaxAllocationsPerOperation = 64;

// Refuses the nth allocation from now until End() (or destruction); End() tells whether an
// allocation was refused meanwhile.
class Refusal {
 public:
  // The count of failures is read before the refusal is armed, so that End() can tell by
  // comparison whether the nth allocation was ever reached.
  Refusal(host::CountingAllocator& a, int nth) : a_(a), before_(a.FailedAllocations()) { a_.FailAllocation(nth); }
  ~Refusal() { End(); }
  // Disarms first: if the operation made fewer than n allocations, the refusal is still pending
  // and would otherwise hit the checks that follow. Calling it again from the destructor only
  // disarms once more.
  bool End() {
    a_.FailAllocation(0);
    return a_.FailedAllocations() != before_;
  }

 private:
  host::CountingAllocator& a_;
  std::int64_t before_;
};

// Each test gives Sweep a callback that arms a Refusal around just the call under test, ends it,
// checks the answer and returns whether anything was refused. ExpectWorks then shows that the
// instance survived. Whatever the callback creates must be gone when it returns, because Sweep
// counts blocks and values right after it.
class AllocationSweepTest : public HardeningTest {
 protected:
  // Runs `run(n)` for n = 1, 2, ... until it answers that nothing was refused; answers the
  // number of runs. Each run must give back every block and host value it made.
  int Sweep(const std::function<bool(int)>& run) {
    // Starts at 1 because FailAllocation(0) means no refusal. An operation with two allocations is
    // refused in runs 1 and 2, completes in run 3, and Sweep answers 3.
    for (int n = 1; n <= kMaxAllocationsPerOperation; ++n) {
      SCOPED_TRACE("allocation " + std::to_string(n) + " refused");
      // Taken anew for each run, so blocks held by objects that outlive the sweep do not count as
      // leaks. The host values and interface references below are compared with 0 instead, so none
      // may be outstanding when a sweep starts.
      const std::int64_t blocks = host.PlatformAllocator().LiveBlocks();
      const bool refused = run(n);
      EXPECT_EQ(host.PlatformAllocator().LiveBlocks(), blocks) << host.PlatformAllocator().LeakReport();
      EXPECT_EQ(host.PlatformAllocator().BadFrees(), 0);
      EXPECT_EQ(host.Values().LiveValues(), 0);
      EXPECT_EQ(host.Values().InterfaceReferences(), 0);
      if (!refused) return n;
    }
    ADD_FAILURE() << "more than " << kMaxAllocationsPerOperation << " allocations";
    return kMaxAllocationsPerOperation;
  }

  // The instance still does its work: parameters, a frame, and (for effects that change
  // alpha) a plane render, with nothing written where it must not be.
  void ExpectWorks(host::EffectInstance& fx, const ExpectedEffect& e) {
    ParamEntry* table = nullptr;
    std::int32_t count = 0;
    EXPECT_EQ(fx.Ops().GetParamTable(fx.Interface(), &table, &count, host.Services()), kOk);
    EXPECT_NE(table, nullptr);
    EXPECT_GT(count, 0);
    EXPECT_EQ(fx.SetParams(RunningProperties(e)).error, kOk);
    GuardedScene scene(host, SceneShape{}, 21);
    EXPECT_EQ(scene.Render(fx), kOk);
    scene.Check("render afterwards", false);
    // Plane renders are asked only of effects that change alpha; the others are finished after the
    // plain frame.
    if (e.changesAlpha) {
      EXPECT_EQ(scene.RenderPlanes(fx), kOk);
      scene.Check("plane render afterwards", true);
    }
  }

  // A property list naming every property of the effect, each with a small value.
  host::LingoValue EveryProperty(host::EffectInstance& fx) {
    // Asking for the table also makes the instance build it, a side effect the parameter test
    // relies on when it calls this and drops the result.
    ParamEntry* table = nullptr;
    std::int32_t count = 0;
    fx.Ops().GetParamTable(fx.Interface(), &table, &count, host.Services());
    host::LingoPropList entries;
    for (std::int32_t i = 0; i < count; ++i) {
      const std::string name = host.Values().NameOf(table[i].symbol);
      if (name.empty()) continue;
      // An integer is the default; the types that need another kind of value replace it below.
      host::LingoValue value = host::LingoValue::Integer(3);
      if (table[i].type == kValueSymbol) value = host::LingoValue::Symbol("pendulum");
      if (table[i].type == kValueFloat) value = host::LingoValue::Float(0.5);
      if (table[i].type == kValuePoint) value = host::LingoValue::Point(2, 3);
      entries.push_back({host::LingoValue::Symbol(name), value});
    }
    return host::LingoValue::PropList(entries);
  }
};

TEST_F(AllocationSweepTest, CreationAndInterfaceCreation) {
  for (const PackEffect& p : PackEffects()) {
    SCOPED_TRACE(p.description.symbol);
    const int runs = Sweep([&](int n) {
      Refusal refusal(host.PlatformAllocator(), n);
      ErrorCode error = kOk;
      auto fx = host.Create(p.description.classId, &error);
      const bool refused = refusal.End();
      // A refusal need not make creation fail. If an instance comes back all the same, it has to
      // pass ExpectWorks like any other.
      if (refused && fx == nullptr) {
        EXPECT_EQ(error, kErrOutOfMemory);
      }
      if (!refused) {
        EXPECT_NE(fx, nullptr);
      }
      if (fx != nullptr) ExpectWorks(*fx, *p.expected);
      return refused;
    });
    // Two runs mean that at least one was refused, so this fails if creation stops allocating
    // through the platform allocator and the sweep no longer tests anything.
    EXPECT_GE(runs, 2) << "at least the interface object is allocated";
  }
}

TEST_F(AllocationSweepTest, ExtraInterfaceObjects) {
  for (const PackEffect& p : PackEffects()) {
    SCOPED_TRACE(p.description.symbol);
    Sweep([&](int n) {
      // Created before the Refusal, so that n counts only the allocations of QueryInterface and
      // not those of creation.
      auto fx = host.Create(p.description.classId);
      EffectInterface* own = fx->Interface();
      // Starts as a non-null dummy, so the null expected after a refusal must have been written by
      // QueryInterface.
      void* out = reinterpret_cast<void*>(1);
      Refusal refusal(host.PlatformAllocator(), n);
      const ErrorCode e = own->ops->object.QueryInterface(own, &kEffectInterfaceId, &out);
      const bool refused = refusal.End();
      if (refused) {
        EXPECT_EQ(e, kErrOutOfMemory);
        EXPECT_EQ(out, nullptr);
        // A reference to the callback taken for the refused object and not given back would raise
        // this count.
        EXPECT_EQ(fx->Callback().References(), 3);
      } else {
        EXPECT_EQ(e, kOk);
        auto* extra = static_cast<EffectInterface*>(out);
        // The extra object has its own reference count, which ends at 0 here, while the instance's
        // first interface must go on working in ExpectWorks.
        EXPECT_EQ(extra->ops->object.Release(extra), 0u);
      }
      ExpectWorks(*fx, *p.expected);
      return refused;
    });
  }
}

TEST_F(AllocationSweepTest, ParameterTableAndParameterUpdates) {
  for (const PackEffect& p : PackEffects()) {
    SCOPED_TRACE(p.description.symbol);
    Sweep([&](int n) {
      auto fx = host.Create(p.description.classId);
      // Table and count start with dummy values, so a refused call passes only if it clears both
      // itself.
      ParamEntry* table = reinterpret_cast<ParamEntry*>(1);
      std::int32_t count = 7;
      Refusal refusal(host.PlatformAllocator(), n);
      const ErrorCode e = fx->Ops().GetParamTable(fx->Interface(), &table, &count, host.Services());
      const bool refused = refusal.End();
      EXPECT_EQ(e, refused ? kErrOutOfMemory : kOk);
      EXPECT_EQ(table == nullptr, refused);
      EXPECT_EQ(count == 0, refused);
      ExpectWorks(*fx, *p.expected);
      return refused;
    });
    // Updates on a new instance (the table is built by the first one) and on one that has
    // its table already; each list in turn.
    auto probe = host.Create(p.description.classId);
    // The probe supplies the property names for the second list and is not itself updated.
    const std::vector<host::LingoValue> lists = {RunningProperties(*p.expected), EveryProperty(*probe),
                                                 StaticProperties(*p.expected), Lingo("[#intensity: 9]")};
    probe.reset();
    for (bool tableFirst : {false, true})
      for (const host::LingoValue& list : lists) {
        SCOPED_TRACE(host::ToLingo(list) + (tableFirst ? " with a table" : " without a table"));
        Sweep([&](int n) {
          auto fx = host.Create(p.description.classId);
          // Called only for its side effect: with the table already built, the first refusal falls
          // on a later allocation of the update, if it makes one.
          if (tableFirst) EveryProperty(*fx);
          Refusal refusal(host.PlatformAllocator(), n);
          const host::CallFlags f = fx->SetParams(list);
          const bool refused = refusal.End();
          // A redraw is requested even when the update was refused.
          EXPECT_EQ(f.redraw, 1);
          if (!refused) {
            EXPECT_EQ(f.error, kOk);
          } else if (n == 1 && !tableFirst) {
            // Without a table, the first allocation is the one for the table, and nothing can be
            // set without it, so this error is certain. Later refusals may or may not surface as
            // an error.
            EXPECT_EQ(f.error, kErrOutOfMemory) << "the table's allocation";
          } else {
            EXPECT_TRUE(f.error == kOk || f.error == kErrOutOfMemory) << f.error;
          }
          // The same list must go through once memory is available again, so a refused update may
          // not leave a half-built state that blocks the next one.
          EXPECT_EQ(fx->SetParams(list).error, kOk);
          ExpectWorks(*fx, *p.expected);
          return refused;
        });
      }
  }
}

TEST_F(AllocationSweepTest, NamesAndHelpText) {
  for (const PackEffect& p : PackEffects()) {
    SCOPED_TRACE(p.description.symbol);
    // One instance serves all the sweeps of this test, so a refused query must leave it fit for
    // the next one.
    auto fx = host.Create(p.description.classId);
    using Query = ErrorCode(TESSERA_CALL*)(EffectInterface*, char**, HostServices*);
    const Query names[] = {fx->Ops().GetDisplayName, fx->Ops().GetSetName};
    for (Query query : names)
      Sweep([&](int n) {
        // text points at a local char, so an output that was left alone can be told from one set
        // to null. It also means that text may be freed only after success, when it holds the
        // service's own block.
        char sentinel = 0;
        char* text = &sentinel;
        Refusal refusal(host.PlatformAllocator(), n);
        const ErrorCode e = query(fx->Interface(), &text, host.Services());
        const bool refused = refusal.End();
        EXPECT_EQ(e, refused ? kErrOutOfMemory : kOk);
        EXPECT_EQ(text == &sentinel, refused) << "refused: the output is left alone";
        if (!refused) host.ServicesAllocator().Interface()->ops->Free(host.ServicesAllocator().Interface(), text);
        return refused;
      });
    Sweep([&](int n) {
      char* text = reinterpret_cast<char*>(1);
      Refusal refusal(host.PlatformAllocator(), n);
      // Help text treats a refusal differently from the names: the call still answers kOk, and the
      // missing text shows only as a null pointer.
      const ErrorCode e = fx->Ops().GetHelpText(fx->Interface(), &text, host.Services());
      const bool refused = refusal.End();
      EXPECT_EQ(e, kOk);
      EXPECT_EQ(text == nullptr, refused);
      // The resource session must be closed on the refused path as well.
      EXPECT_EQ(fx->Callback().OpenResourceSessions(), 0);
      host.ServicesAllocator().Interface()->ops->Free(host.ServicesAllocator().Interface(), text);
      return refused;
    });
    fx.reset();
  }
}

TEST_F(AllocationSweepTest, RendersThatAllocateDrawNothingWhenRefused) {
  const SceneShape shapes[] = {
      {12, 10, 20, 16, {32, 4, 0}, {32, 4, 0}, {32, 4, 0}},
      {9, 7, 15, 11, {8, 1, 0}, {8, 1, 0}, {24, 3, 0}},
      {11, 9, 18, 13, {16, 2, 0}, {16, 2, 0}, {16, 3, 0}},
  };
  for (const PackEffect& p : PackEffects()) {
    for (const SceneShape& shape : shapes)
      for (std::int32_t clip : {0, 2})
        for (std::int32_t copy : {0, 1})
          for (bool planes : {false, true}) {
            // RenderPlanes takes no copy flag, so a second pass with copy set would repeat the
            // first; effects that leave alpha alone have no plane render to test.
            if (planes && (copy != 0 || !p.expected->changesAlpha)) continue;
            SCOPED_TRACE(p.description.symbol + " depth " + std::to_string(shape.stage.depth) + " clip " +
                         std::to_string(clip) + " copy " + std::to_string(copy) + (planes ? " planes" : ""));
            const int runs = Sweep([&](int n) {
              // A new instance for each n: storage kept from an earlier run would mean fewer
              // allocations now, and n would no longer name the same one.
              auto fx = host.Create(p.description.classId);
              EXPECT_EQ(fx->SetParams(RunningProperties(*p.expected)).error, kOk);
              bool refused = false;
              {
                // The scene is built before the Refusal is armed, so its own set-up cannot be
                // refused, and its scope ends before the instance is released.
                GuardedScene scene(host, shape, 31);
                scene.clip = clip;
                scene.copyFlag = copy;
                Refusal refusal(host.PlatformAllocator(), n);
                const ErrorCode e = planes ? scene.RenderPlanes(*fx) : scene.Render(*fx);
                refused = refusal.End();
                if (refused) {
                  // Either code will do for a refused render, but in both cases the check below
                  // demands that no pixel changed.
                  EXPECT_TRUE(e == kOk || e == kErrOutOfMemory) << e;
                } else {
                  EXPECT_EQ(e, kOk);
                }
                scene.Check(planes ? "RenderPlanes" : "Render", planes, /*drawsNothing=*/refused);
                // Uses the same instance and scene again, now with memory available: a frame lost
                // to a refusal must not stop the next one.
                EXPECT_EQ(planes ? scene.RenderPlanes(*fx) : scene.Render(*fx), kOk) << "the next frame";
                scene.Check("the next frame", planes);
              }
              fx.reset();
              return refused;
            });
            // Guards the sweep itself: an effect marked as taking snapshots must allocate at least
            // once with clip 2, or the refused path was never met.
            if (p.expected->snapshots && clip == 2 && !planes) {
              EXPECT_GE(runs, 2) << "the snapshot is allocated";
            }
          }
  }
}

TEST_F(AllocationSweepTest, CustomFunctions) {
  // Each function meets all four sets, from no arguments to three of mixed types, whether or not
  // they suit it.
  const std::vector<std::vector<host::LingoValue>> argumentSets = {
      {},
      {host::LingoValue::Integer(3)},
      {host::LingoValue::Integer(3), host::LingoValue::Integer(4)},
      {host::LingoValue::Point(5, 6), host::LingoValue::Integer(30), host::LingoValue::Rect(0, 0, 20, 10)},
  };
  for (const PackEffect& p : PackEffects())
    for (const std::string& name : p.expected->functions)
      for (const auto& args : argumentSets) {
        SCOPED_TRACE(p.description.symbol + " " + name + " with " + std::to_string(args.size()) + " arguments");
        Sweep([&](int n) {
          auto fx = host.Create(p.description.classId);
          Refusal refusal(host.PlatformAllocator(), n);
          const host::FunctionResult r = fx->Call(name, args);
          const bool refused = refusal.End();
          // Only a refused call has its code checked. It may answer success or out of memory, so
          // the refusal must not surface as some other error.
          if (refused) {
            EXPECT_TRUE(r.error == kOk || r.error == kErrOutOfMemory) << r.error;
          }
          ExpectWorks(*fx, *p.expected);
          return refused;
        });
      }
}

TEST_F(AllocationSweepTest, ClassInformationAndRegistration) {
  Sweep([&](int n) {
    Refusal refusal(host.PlatformAllocator(), n);
    ErrorCode e = kOk;
    const auto entries = host.ClassInfo(&e);
    const bool refused = refusal.End();
    EXPECT_EQ(e, refused ? kErrOutOfMemory : kOk);
    // All or nothing: a refusal at any allocation must give an empty list, not the entries
    // gathered so far.
    EXPECT_EQ(entries.empty(), refused);
    return refused;
  });
  Sweep([&](int n) {
    // A new registry for each run, so entries from an earlier run cannot hide a registration that
    // failed halfway and left some of its own behind.
    host::Registry registry;
    Refusal refusal(host.PlatformAllocator(), n);
    const ErrorCode e = host.Register(registry);
    const bool refused = refusal.End();
    EXPECT_EQ(e, refused ? kErrOutOfMemory : kOk);
    EXPECT_EQ(registry.Entries().empty(), refused);
    return refused;
  });
}

}  // namespace
}  // namespace tessera::testing
