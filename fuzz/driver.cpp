#include "fuzz/driver.h"

#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/fuzz-input.h"
#include "fuzz/fuzz-session.h"
#include "fuzz/random-lingo.h"
#include "fuzz/scene.h"
#include "host/lingo-value.h"

namespace tessera::fuzz {
namespace {

constexpr int kMaxSteps = 48;
constexpr int kMaxInstances = 3;
// An armed failure strikes between 1 and 6 allocations ahead.
constexpr int kMaxFailureDistance = 6;
// Differs from both 0 and 1, so a flag that the callee left alone can be told from one it wrote.
constexpr std::int32_t kFlagSentinel = -9;
constexpr std::int32_t kLeadingArguments = 2;  // the sprite and the effect symbol
// Exclusive bound: a call gets 0 to 5 arguments of its own after the leading ones.
constexpr int kMaxArguments = 6;

// The answers accepted from a function the effect knows. Out of memory is not among them, so Call
// rejects it.
bool FunctionError(ErrorCode e) {
  return e == kOk || e == kErrBadArgument || e == kErrPointArgument || e == kErrRectArgument ||
         e == kErrArgumentCount || e == kErrArgumentCountOne;
}

// An extra interface object that the input holds on an instance.
struct Extra {
  EffectInterface* object;
  // Starts at 1 from QueryInterface and follows AddRef and Release; the entry is dropped when it
  // reaches 0.
  std::uint32_t references;
};

// One instance with the bookkeeping needed to predict its answers. `facts` points into the
// session's effect list and is not owned here.
struct Live {
  const EffectFacts* facts;
  std::unique_ptr<host::EffectInstance> instance;
  std::vector<Extra> extras;
  ParamEntry* table = nullptr;  // the first table the instance handed out
};

class Run {
 public:
  Run(Input& in, const OpMix& mix) : in_(in), mix_(mix), s_(Session::Get()), host_(s_.Host()) {}

  void Go() {
    Create();
    Scene scene(in_, s_.Palette());
    for (int step = 0; step < kMaxSteps && !in_.Exhausted(); ++step) {
      const int op = PickOp();
      if (op == kOpNewScene) {
        scene = Scene(in_, s_.Palette());
        continue;
      }
      if (op == kOpInstances) {
        // With none live it creates, with three live it destroys, and in between it destroys in 40
        // percent of cases.
        if (!live_.empty() && (live_.size() == kMaxInstances || in_.Chance(40))) {
          Destroy(static_cast<std::size_t>(in_.Pick(static_cast<int>(live_.size()))));
        } else {
          Create();
        }
        continue;
      }
      // Creation may fail under an armed failure and the last instance may have been destroyed, so
      // there can be nothing to call; the step is still used up.
      if (live_.empty()) continue;
      // This reference holds for the rest of the step only because Create and Destroy, which
      // change the vector, run in the branch above that continues.
      Live& l = live_[static_cast<std::size_t>(in_.Pick(static_cast<int>(live_.size())))];
      const bool failing = mix_.failurePercent > 0 && in_.Chance(mix_.failurePercent);
      if (failing) host_.PlatformAllocator().FailAllocation(1 + in_.Pick(kMaxFailureDistance));
      // The pointers given here refer to this step's instance and scene, so they are withdrawn as
      // soon as Step returns.
      SetCallInProgress(&l.facts->description.symbol, op, &scene);
      Step(op, l, scene, failing);
      SetCallInProgress(nullptr, -1, nullptr);
      // Disarms a failure the step did not reach, which would otherwise strike in a later,
      // unrelated operation.
      host_.PlatformAllocator().FailAllocation(0);
      FUZZ_CHECK(host_.Values().LiveValues() == 0, "a call kept host values: op " + std::to_string(op));
      FUZZ_CHECK(host_.Values().InterfaceReferences() == 0, "a call kept the value interface");
      // At least one instance is live at this point, so the module must refuse to unload.
      FUZZ_CHECK(host_.Module().canUnloadNow() == kErrInterfacesAlive, "live interfaces not counted");
      CheckReferences(l);
    }
    while (!live_.empty()) Destroy(live_.size() - 1);
    // Runs only after the loop above has destroyed every instance, since a live one would still
    // hold resources.
    s_.CheckClean();
  }

 private:
  int PickOp() {
    int total = 0;
    for (int w : mix_.weights) total += w;
    int roll = in_.Pick(total, Decision::kOp);
    for (int op = 0; op < kOpCount; ++op) {
      if (roll < mix_.weights[op]) return op;
      roll -= mix_.weights[op];
    }
    return kOpRender;
  }

  void Create() {
    const auto& effects = s_.Effects();
    const EffectFacts& facts =
        effects[static_cast<std::size_t>(in_.Pick(static_cast<int>(effects.size()), Decision::kEffect))];
    const bool failing = mix_.failurePercent > 0 && in_.Chance(mix_.failurePercent);
    host::CountingAllocator& a = host_.PlatformAllocator();
    const std::int64_t failures = a.FailedAllocations();
    if (failing) a.FailAllocation(1 + in_.Pick(kMaxFailureDistance));
    ErrorCode error = kOk;
    auto instance = host_.Create(facts.description.classId, &error);
    a.FailAllocation(0);
    if (instance == nullptr) {
      FUZZ_CHECK(a.FailedAllocations() != failures, "creating " + facts.description.symbol + " failed");
      FUZZ_CHECK(error == kErrOutOfMemory, "creation without memory answered " + std::to_string(error));
      FUZZ_CHECK(host_.Values().LiveValues() == 0 && host_.Values().InterfaceReferences() == 0,
                 "a failed creation kept host values");
      return;
    }
    live_.push_back(Live{&facts, std::move(instance), {}, nullptr});
  }

  // Gives back the input's own references first, then checks that only the base references remain,
  // and only then erases the entry, which destroys the instance. Erasing shifts later entries, so
  // indexes and references into the vector do not survive it.
  void Destroy(std::size_t i) {
    Live& l = live_[i];
    for (Extra& x : l.extras)
      while (x.references > 0) {
        FUZZ_CHECK(x.object->ops->object.Release(x.object) == x.references - 1, "Release count");
        --x.references;
      }
    // Emptied before the check, because CheckReferences adds one for every entry even when its
    // count is 0.
    l.extras.clear();
    CheckReferences(l);
    live_.erase(live_.begin() + static_cast<std::ptrdiff_t>(i));
  }

  // The platform's reference, and for every interface object one of its own plus one per
  // reference it holds.
  void CheckReferences(Live& l) {
    std::int32_t expected = 1 + 2;  // the platform's, and the instance's own interface
    // Extras holding 1 and 3 references add 2 and 4 to the base of 3, so 9 are expected.
    for (const Extra& x : l.extras) expected += 1 + static_cast<std::int32_t>(x.references);
    FUZZ_CHECK(l.instance->Callback().References() == expected,
               "instance references " + std::to_string(l.instance->Callback().References()) + ", expected " +
                   std::to_string(expected));
  }

  // `failing` goes only to the operations whose checks must allow for a refused allocation.
  void Step(int op, Live& l, Scene& scene, bool failing) {
    host::EffectInstance& fx = *l.instance;
    const bool changesAlpha = l.facts->description.changesAlpha;
    switch (op) {
      case kOpRender:
        // Only this operation moves the scene to a new frame; the plane rendering and the hit test
        // work on the scene as it stands.
        scene.NewFrame(in_);
        scene.Render(in_, fx, host_.PlatformAllocator());
        break;
      case kOpRenderPlanes: scene.RenderPlanes(in_, fx, changesAlpha, host_.PlatformAllocator()); break;
      case kOpHitTest: scene.HitTest(in_, fx, changesAlpha); break;
      case kOpSetParams: SetParams(l, failing); break;
      case kOpCall: Call(l); break;
      case kOpStopResumeReset: StopResumeReset(fx); break;
      case kOpFrameQueries: FrameQueries(fx); break;
      case kOpDescriptive: Descriptive(l, failing); break;
      case kOpInterfaces: Interfaces(l, failing); break;
      default: break;
    }
  }

  void SetParams(Live& l, bool failing) {
    const auto& names = in_.Usually(70, Decision::kPropertyNames) ? l.facts->properties : s_.Names();
    const host::LingoValue list = RandomProperties(in_, names);
    const std::int64_t failures = host_.PlatformAllocator().FailedAllocations();
    const host::CallFlags f = l.instance->SetParams(list);
    const bool refused = failing && host_.PlatformAllocator().FailedAllocations() != failures;
    FUZZ_CHECK(f.error == kOk || (refused && f.error == kErrOutOfMemory),
               "SetParams answered " + std::to_string(f.error) + " to " + host::ToLingo(list));
    FUZZ_CHECK(f.redraw == 1, "SetParams redraw flag " + std::to_string(f.redraw));
    FUZZ_CHECK(f.stateChange == 0 || f.stateChange == 1, "SetParams state-change flag");
  }

  // Five of the eight picks give a known function name unchanged; the others give a generated
  // name, one from the session's general list, or a known one with letters switched between cases.
  std::string FunctionName() {
    const auto& functions = s_.FunctionNames();
    switch (in_.Pick(8)) {
      case 0: return in_.Name();
      case 1: return s_.Names()[static_cast<std::size_t>(in_.Pick(static_cast<int>(s_.Names().size())))];
      case 2: {  // symbols ignore case
        std::string n = functions[static_cast<std::size_t>(in_.Pick(static_cast<int>(functions.size())))];
        for (char& c : n)
          if (in_.Chance(50)) c = static_cast<char>(std::isupper(static_cast<unsigned char>(c)) ? std::tolower(c) : std::toupper(c));
        return n;
      }
      default: return functions[static_cast<std::size_t>(in_.Pick(static_cast<int>(functions.size())))];
    }
  }

  void Call(Live& l) {
    host::ValueStore& values = host_.Values();
    host::EffectInstance& fx = *l.instance;
    const std::string name = FunctionName();
    std::vector<HostValue> args;
    // In the usual shape the sprite and the effect symbol come first. Leaving them out shows how
    // functions cope with an array that lacks them.
    const bool hostShape = in_.Usually(85);
    if (hostShape) {
      args.push_back(values.Make(host::LingoValue::Integer(1)));
      args.push_back(values.Make(host::LingoValue::Symbol(l.facts->description.symbol)));
    }
    for (int n = in_.Pick(kMaxArguments); n > 0; --n) {
      const bool plain = in_.Usually(60);
      args.push_back(values.Make(plain ? host::LingoValue::Integer(in_.AnyInt()) : RandomValue(in_, s_.Names(), 2)));
    }
    // Includes the leading pair: two own arguments in the usual shape make a count of 4, with the
    // first own one at index 2.
    const auto count = static_cast<std::int32_t>(args.size());
    // The host's index of the first own argument, or any other, before the array too.
    const std::int32_t first = hostShape && in_.Usually(90) ? kLeadingArguments
                               : in_.Chance(10)             ? in_.Int(-3, -1)
                                                            : in_.Int(0, count);
    // Starts as a zero value, so the lookup after the call shows whether a result was stored.
    HostValue result{0, 0};
    std::int32_t stateChange = kFlagSentinel, redraw = kFlagSentinel;
    const ErrorCode e = fx.Ops().CallFunction(fx.Interface(), values.Intern(name), count, args.data(), first, &result,
                                              host_.Services(), &stateChange, &redraw);
    const bool answered = values.Get(result) != nullptr;
    // The session's list decides which contract applies. A known function may leave its flags
    // alone or set them within range; an unknown one must answer kErrNoSuchFunction and touch
    // neither flags nor result.
    if (s_.Answers(l.facts->description.symbol, name)) {
      FUZZ_CHECK(FunctionError(e), name + " answered " + std::to_string(e));
      FUZZ_CHECK(redraw == kFlagSentinel || redraw == 1, name + " redraw flag " + std::to_string(redraw));
      FUZZ_CHECK(stateChange == kFlagSentinel || stateChange == 0 || stateChange == 1, name + " state-change flag");
    } else {
      FUZZ_CHECK(e == kErrNoSuchFunction, l.facts->description.symbol + " answered " + name + " with " + std::to_string(e));
      FUZZ_CHECK(redraw == kFlagSentinel && stateChange == kFlagSentinel && !answered, "an unknown function changed flags");
    }
    // The caller owns both the result and the arguments. Go expects no live values after the step,
    // so all are released here.
    if (answered) values.Release(result);
    for (HostValue& v : args) values.Release(v);
  }

  // Stop and Resume may leave the redraw flag alone, while Reset must raise it. `second` is passed
  // to Reset only and otherwise keeps its sentinel; a flag written as 0 is rejected in every case.
  void StopResumeReset(host::EffectInstance& fx) {
    std::int32_t redraw = kFlagSentinel, second = kFlagSentinel;
    ErrorCode e = kOk;
    switch (in_.Pick(3)) {
      case 0: e = fx.Ops().Stop(fx.Interface(), in_.AnyInt(), &redraw, in_.AnyInt()); break;
      case 1: e = fx.Ops().Resume(fx.Interface(), in_.AnyInt(), &redraw, in_.AnyInt()); break;
      default:
        e = fx.Ops().Reset(fx.Interface(), in_.AnyInt(), &redraw, &second);
        FUZZ_CHECK(redraw == 1, "Reset redraw flag");
        break;
    }
    FUZZ_CHECK(e == kOk, "Stop, Resume or Reset answered " + std::to_string(e));
    FUZZ_CHECK(redraw == kFlagSentinel || redraw == 1, "redraw flag " + std::to_string(redraw));
    FUZZ_CHECK(second == kFlagSentinel || second == 1, "second flag " + std::to_string(second));
  }

  void FrameQueries(host::EffectInstance& fx) {
    const std::int32_t clip = in_.Usually(70) ? in_.Pick(3) : in_.AnyInt();
    std::int32_t flag = kFlagSentinel;
    const ErrorCode e = in_.Chance(50) ? fx.Ops().NeedsFrame(fx.Interface(), &flag, clip)
                                       : fx.Ops().IsAtRest(fx.Interface(), &flag, clip);
    // Unlike the redraw flags elsewhere, this one must be written: the sentinel fails the check.
    FUZZ_CHECK(e == kOk && (flag == 0 || flag == 1), "frame query flag " + std::to_string(flag));
  }

  void Descriptive(Live& l, bool failing) {
    host::EffectInstance& fx = *l.instance;
    HostAllocator* a = host_.Services()->allocator;
    switch (in_.Pick(4)) {
      case 0: {
        // Starts at a non-null address that is no table, so a refusal that forgets to clear the
        // pointer is noticed.
        ParamEntry* table = reinterpret_cast<ParamEntry*>(&l);
        std::int32_t count = -1;
        const ErrorCode e = fx.Ops().GetParamTable(fx.Interface(), &table, &count, host_.Services());
        if (e == kErrOutOfMemory && failing) {
          // A refusal is acceptable only before the first table was handed out; from then on the
          // existing one must be answered without allocating.
          FUZZ_CHECK(table == nullptr && count == 0 && l.table == nullptr, "a refused table was handed out");
          break;
        }
        FUZZ_CHECK(e == kOk && table != nullptr, "GetParamTable answered " + std::to_string(e));
        FUZZ_CHECK(count == static_cast<std::int32_t>(l.facts->properties.size()), "the table's row count changed");
        // The instance keeps ownership, so the table is remembered for comparison and not freed
        // here.
        if (l.table == nullptr) l.table = table;
        FUZZ_CHECK(table == l.table, "the table moved");
        break;
      }
      case 1: {
        char* text = reinterpret_cast<char*>(&l);
        const ErrorCode e = fx.Ops().GetHelpText(fx.Interface(), &text, host_.Services());
        FUZZ_CHECK(e == kOk, "GetHelpText answered " + std::to_string(e));
        // A refused allocation shows here as a null text with kOk, not as an error code.
        FUZZ_CHECK(text != nullptr || failing, "no help text");
        FUZZ_CHECK(fx.Callback().OpenResourceSessions() == 0, "a resource session was left open");
        a->ops->Free(a, text);
        break;
      }
      case 2: {
        // A refused name must leave the caller's pointer as it was, whereas a refused table must
        // set it to null. The address of a local tells the two apart.
        char sentinel = 0;
        char* text = &sentinel;
        const bool display = in_.Chance(50);
        const ErrorCode e = display ? fx.Ops().GetDisplayName(fx.Interface(), &text, host_.Services())
                                    : fx.Ops().GetSetName(fx.Interface(), &text, host_.Services());
        if (e == kErrOutOfMemory && failing) {
          FUZZ_CHECK(text == &sentinel, "a refused name was handed out");
          break;
        }
        FUZZ_CHECK(e == kOk && text != &sentinel && text != nullptr, "name answered " + std::to_string(e));
        // The name was allocated for the caller, who returns it through the same services'
        // allocator.
        a->ops->Free(a, text);
        break;
      }
      default: {
        std::int32_t x = kFlagSentinel, y = kFlagSentinel, alpha = kFlagSentinel;
        Symbol symbol = 0;
        FUZZ_CHECK(fx.Ops().GetCapabilities(fx.Interface(), &x, &y, in_.AnyInt()) == kOk && x == 1 && y == 1,
                   "capabilities");
        FUZZ_CHECK(fx.Ops().GetChangesAlpha(fx.Interface(), &alpha, in_.AnyInt()) == kOk &&
                       alpha == (l.facts->description.changesAlpha ? 1 : 0),
                   "changes alpha");
        // Compared by name, since the symbol is a number given out by the host's value store.
        FUZZ_CHECK(fx.Ops().GetSymbol(fx.Interface(), &symbol, in_.AnyInt()) == kOk &&
                       host::SameSymbol(host_.Values().NameOf(symbol), l.facts->description.symbol),
                   "symbol");
        FUZZ_CHECK(fx.Ops().Reserved(fx.Interface(), in_.AnyInt(), in_.AnyInt()) == kOk, "reserved slot");
        break;
      }
    }
  }

  void Interfaces(Live& l, bool failing) {
    EffectInterface* own = l.instance->Interface();
    const int what = in_.Pick(4, Decision::kInterfaceCall);
    if (what == 0 || l.extras.empty()) {
      static const Guid kOther = {0x12345678, 0x9abc, 0xdef0, {1, 2, 3, 4, 5, 6, 7, 8}};
      const int which = in_.Pick(3);
      const Guid& id = which == 0 ? kEffectInterfaceId : which == 1 ? kUnknownInterfaceId : kOther;
      EffectInterface* source = l.extras.empty() || in_.Chance(50) ? own : l.extras.back().object;
      void* out = &l;
      const ErrorCode e = source->ops->object.QueryInterface(source, &id, &out);
      if (which == 2) {
        FUZZ_CHECK(e == kErrNoInterface && out == nullptr, "an unknown interface was answered");
      } else if (e == kErrOutOfMemory && failing) {
        FUZZ_CHECK(out == nullptr, "a refused interface was handed out");
      } else {
        FUZZ_CHECK(e == kOk && out != nullptr, "QueryInterface answered " + std::to_string(e));
        l.extras.push_back(Extra{static_cast<EffectInterface*>(out), 1});
      }
      return;
    }
    Extra& x = l.extras[static_cast<std::size_t>(in_.Pick(static_cast<int>(l.extras.size())))];
    if (what == 1) {
      FUZZ_CHECK(x.object->ops->object.AddRef(x.object) == x.references + 1, "AddRef count");
      ++x.references;
    } else {
      FUZZ_CHECK(x.object->ops->object.Release(x.object) == x.references - 1, "Release count");
      if (--x.references == 0) {
        for (std::size_t i = 0; i < l.extras.size(); ++i)
          if (&l.extras[i] == &x) {
            l.extras.erase(l.extras.begin() + static_cast<std::ptrdiff_t>(i));
            break;
          }
      }
    }
  }

  Input& in_;
  const OpMix& mix_;
  // Declared before host_, which the constructor initialises from it.
  Session& s_;
  host::Host& host_;
  std::vector<Live> live_;
};

}  // namespace

int RunInput(const std::uint8_t* data, std::size_t size, const OpMix& mix) {
  Input in(data, size);
  RunInput(in, mix);
  return 0;
}

void RunInput(Input& in, const OpMix& mix) { Run(in, mix).Go(); }

}  // namespace tessera::fuzz
