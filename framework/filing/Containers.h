/*
 * Gives the three array kinds one set of free functions (length, item by index, clear all, append)
 * plus ItemType, their element type. With these, a counted-field walk can be written once for
 * every kind. For ArrayPtrClass the item is the value its stored pointer points to.
 */
#pragma once
// The few operations the counted fields need of an array: the module's ArrayClass and ArrayPtrClass and the
// host's AcArray.
#include "ArrayClass.h"
#include "adesk/AcArray.h"

namespace zqfiling::detail {

template <class T>
int lengthOf(const ArrayClass<T>& a) {
  return a.length();
}
template <class T>
const T& itemOf(const ArrayClass<T>& a, int i) {
  return a.data[i];
}
template <class T>
void clearAll(ArrayClass<T>& a) {
  a.clear();
}
template <class T>
void appendTo(ArrayClass<T>& a, const T& v) {
  a.append(v);
}

template <class T>
int lengthOf(const AcArray<T>& a) {
  return a.length();
}
template <class T>
const T& itemOf(const AcArray<T>& a, int i) {
  return a[i];
}
template <class T>
void clearAll(AcArray<T>& a) {
  // Setting the logical length to 0 empties the array while keeping its storage.
  a.setLogicalLength(0);
}
template <class T>
void appendTo(AcArray<T>& a, const T& v) {
  a.append(v);
}

template <class T>
int lengthOf(const ArrayPtrClass<T>& a) {
  return a.length();
}
template <class T>
const T& itemOf(const ArrayPtrClass<T>& a, int i) {
  // The array stores pointers, so the item handed to a field walk is the value pointed to.
  return *a.data[i];
}
template <class T>
void clearAll(ArrayPtrClass<T>& a) {
  a.clear();
}
template <class T>
void appendTo(ArrayPtrClass<T>& a, const T& v) {
  a.append(v);
}

// Only these three array kinds are specialized, so counted fields over any other container do not
// compile.
template <class A>
struct ItemType;
template <class T>
struct ItemType<ArrayClass<T>> {
  using type = T;
};
template <class T>
struct ItemType<AcArray<T>> {
  using type = T;
};
template <class T>
struct ItemType<ArrayPtrClass<T>> {
  using type = T;
};

}  // namespace zqfiling::detail
