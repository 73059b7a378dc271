// A PixelView's three operations are C++ virtual calls. A host written in C must build and
// call them as the compiler does: on Win32 the view arrives in ECX, the error pointer on the
// stack, and the callee pops it (thiscall); natively the view is the first argument. These
// tests call a view's slots through hand-written function pointers and hand the module a view
// whose table is made of plain functions, as such a host would.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "interface/error-codes.h"
#include "interface/pixel-view.h"

namespace tessera {
namespace {

#if defined(_WIN32) && defined(__i386__)
// fastcall passes the first argument in ECX and the second in EDX and pops the rest: with an
// unused second argument it is thiscall, which C compilers cannot declare.
#define TESSERA_VIEW_SLOT __fastcall
#define TESSERA_VIEW_SELF void *self, void * /*edx*/
#define TESSERA_VIEW_ARGS(view) view, nullptr
#else
#define TESSERA_VIEW_SLOT
#define TESSERA_VIEW_SELF void* self
#define TESSERA_VIEW_ARGS(view) view
#endif

using RowSlot = std::uint8_t*(TESSERA_VIEW_SLOT*)(TESSERA_VIEW_SELF, std::int32_t* error);
using ReservedViewSlot = std::int32_t(TESSERA_VIEW_SLOT*)(TESSERA_VIEW_SELF);

constexpr int kTopRowSlot = 0, kBaseSlot = 1, kReservedSlot = 2, kViewSlots = 3;

template <class Slot>
Slot SlotOf(const PixelView& view, int index) {
  const void* const* table;
  std::memcpy(&table, &view, sizeof(table));  // the table pointer opens the object
  Slot slot;
  std::memcpy(&slot, &table[index], sizeof(slot));
  return slot;
}

TEST(ViewCallingConventionTest, ASlotCalledAsAPlainFunctionAnswersAsTheView) {
  std::uint8_t memory[4 * 4 * 3] = {};
  PixelView view(0, 0, 4, 3);
  view.SetBase(memory);
  std::int32_t error = -1;
  EXPECT_EQ(SlotOf<RowSlot>(view, kTopRowSlot)(TESSERA_VIEW_ARGS(&view), &error), view.TopRow(&error));
  EXPECT_EQ(error, kOk);
  error = -1;
  EXPECT_EQ(SlotOf<RowSlot>(view, kBaseSlot)(TESSERA_VIEW_ARGS(&view), &error), memory);
  EXPECT_EQ(error, kOk);
  EXPECT_EQ(SlotOf<ReservedViewSlot>(view, kReservedSlot)(TESSERA_VIEW_ARGS(&view)), 0);

  PixelView empty(0, 0, 4, 3);
  error = kOk;
  EXPECT_EQ(SlotOf<RowSlot>(empty, kTopRowSlot)(TESSERA_VIEW_ARGS(&empty), &error), nullptr);
  EXPECT_EQ(error, kErrNoPixels);
}

// What the host's plain functions saw.
struct SlotCall {
  void* self = nullptr;
  std::int32_t* error = nullptr;
  int slot = -1;
};
SlotCall lastCall;
std::uint8_t hostPixels[16];

std::uint8_t* TESSERA_VIEW_SLOT HostTopRow(TESSERA_VIEW_SELF, std::int32_t* error) {
  lastCall = {self, error, kTopRowSlot};
  *error = kOk;
  return hostPixels + 8;
}
std::uint8_t* TESSERA_VIEW_SLOT HostBase(TESSERA_VIEW_SELF, std::int32_t* error) {
  lastCall = {self, error, kBaseSlot};
  *error = kErrNoPixels;
  return hostPixels;
}
std::int32_t TESSERA_VIEW_SLOT HostReserved(TESSERA_VIEW_SELF) {
  lastCall = {self, nullptr, kReservedSlot};
  return 0;
}

// What the module's virtual calls answered on a host's view.
struct ViewAnswers {
  std::uint8_t* top;
  SlotCall topCall;
  std::uint8_t* base;
  SlotCall baseCall;
  std::int32_t reserved;
  SlotCall reservedCall;
};

// The module's calls on a view it was handed. The view's table is no compiler's, so the
// sanitizer's check of the dynamic type (which reads the compiler's own table prefix) is off
// here: the calls themselves read only the three slots.
#if defined(__clang__) || defined(__GNUC__)
__attribute__((no_sanitize("vptr")))
#endif
ViewAnswers CallAsTheModuleDoes(PixelView* view, std::int32_t* error) {
  // Through a pointer the compiler cannot see through, as the module receives a host's view.
  PixelView* volatile received = view;
  ViewAnswers a{};
  a.top = received->TopRow(error);
  a.topCall = lastCall;
  a.base = received->Base(error);
  a.baseCall = lastCall;
  a.reserved = received->Reserved();
  a.reservedCall = lastCall;
  return a;
}

TEST(ViewCallingConventionTest, AViewWhoseTableHoldsPlainFunctionsIsCalledThroughIt) {
  const RowSlot top = HostTopRow, base = HostBase;
  const ReservedViewSlot reserved = HostReserved;
  // The slots, behind a prefix as a compiler lays one out (offset to the object, type none).
  constexpr int kPrefix = 2;
  void* table[kPrefix + kViewSlots] = {};
  void** slots = table + kPrefix;
  std::memcpy(&slots[kTopRowSlot], &top, sizeof(top));
  std::memcpy(&slots[kBaseSlot], &base, sizeof(base));
  std::memcpy(&slots[kReservedSlot], &reserved, sizeof(reserved));

  PixelView hostView(0, 0, 2, 2);
  void* const* tablePointer = slots;
  std::memcpy(static_cast<void*>(&hostView), &tablePointer, sizeof(tablePointer));

  std::int32_t error = -1;
  const ViewAnswers a = CallAsTheModuleDoes(&hostView, &error);
  EXPECT_EQ(a.top, hostPixels + 8);
  EXPECT_EQ(a.topCall.slot, kTopRowSlot);
  EXPECT_EQ(a.topCall.self, &hostView);
  EXPECT_EQ(a.topCall.error, &error);

  EXPECT_EQ(a.base, hostPixels);
  EXPECT_EQ(a.baseCall.slot, kBaseSlot);
  EXPECT_EQ(a.baseCall.self, &hostView);
  EXPECT_EQ(a.baseCall.error, &error);
  EXPECT_EQ(error, kErrNoPixels);  // the last row call's answer

  EXPECT_EQ(a.reserved, 0);
  EXPECT_EQ(a.reservedCall.slot, kReservedSlot);
  EXPECT_EQ(a.reservedCall.self, &hostView);
}

}  // namespace
}  // namespace tessera
