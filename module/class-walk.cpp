/*
 * Runs the caller's optional visitors over the class table, row by row, passing the caller's
 * context through. For each row the class visitor goes before the interface visitor, and an answer
 * other than kOk stops both.
 */
#include "module/class-table.h"

namespace tessera {

ErrorCode WalkClassTable(const Guid* classId, ClassVisitor onClass, InterfaceVisitor onInterface,
                         void* context) {
  for (int i = 0; i < kClassCount; ++i) {
    const ClassRow& row = kClassTable[i];
    if (classId != nullptr && !SameGuid(*classId, *row.classId)) continue;
    if (onClass != nullptr) {
      const ErrorCode answer = onClass(*row.classId, kClassVersion, row.instanceSize, row.create,
                                       row.destroy, context);
      if (answer != kOk) return answer;
    }
    if (onInterface != nullptr) {
      const ErrorCode answer = onInterface(*row.classId, kClassVersion, *row.interfaceId, kInterfaceVersion,
                                           row.createInterface, context);
      if (answer != kOk) return answer;
    }
  }
  // Also the answer when no row matched classId, so DllGetClassForm and DllGetInterface detect a
  // miss through their own found flag.
  return kOk;
}

}  // namespace tessera
