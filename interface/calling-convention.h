// Calling convention and export decoration of everything that crosses the module boundary.
//
// Two kinds of table cross it, and a host written in C must call each as it is compiled:
//
// - The tables of function pointers (ObjectSlots and every ...Ops struct: EffectInterfaceOps,
//   HostAllocatorOps, HostCallbackOps, ValueInterfaceOps, ListInterfaceOps,
//   RegistryDictionaryOps, RegistryCacheOps, RegistrationInterfaceOps) and the five entry
//   points are TESSERA_CALL: on 32-bit Windows __stdcall, every argument on the stack right
//   to left, the interface object first, and the callee pops them; elsewhere the platform's
//   default C convention. An interface object's first member points to its table; slot n
//   is the table's n-th pointer.
//
// - PixelView's three operations (TopRow, Base, Reserved) are C++ virtual member functions.
//   The view's first member points to a table of three slots in declaration order. On
//   32-bit Windows they are thiscall: the view in ECX, the remaining arguments (the error
//   pointer of TopRow and Base; Reserved has none) on the stack, popped by the callee. A C
//   compiler declares such a slot as __fastcall with an unused second argument (fastcall
//   passes the first two in ECX and EDX and pops the rest). Natively the view is an
//   ordinary first argument. Results come back in EAX (natively in the return register).
#pragma once

#if defined(_WIN32) && defined(__i386__)
#define TESSERA_CALL __stdcall
#else
#define TESSERA_CALL
#endif

// Entry points are exported undecorated through the .def file on Windows; natively they
// need default visibility so that the host stand-in finds them with dlsym.
#if defined(_WIN32)
#define TESSERA_EXPORT
#else
#define TESSERA_EXPORT __attribute__((visibility("default")))
#endif
