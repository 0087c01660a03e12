// A control array: elements of one kind sharing one name, given their index
// by the handlers that game code wires to them. Elements are named
// "name(0)", "name(1)" ... and created in index order (later above).
//
//   forms::ControlArray<forms::Image> pic_new{*this, "pic_new", 2};
//   for (int i = 0; i < pic_new.size(); ++i)
//     pic_new[i].on_click = [this, i] { pic_new_Click(i); };
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/forms/control.h"

namespace forms {

template <class T>
class ControlArray {
public:
  ControlArray(ParentRef parent, std::string name, int count) : parent_(parent), name_(std::move(name)) {
    for (int i = 0; i < count; ++i) Add();
  }
  // Appends one element with the next index.
  T& Add() {
    const int i = size();
    items_.push_back(std::make_unique<T>(parent_, name_ + "(" + std::to_string(i) + ")"));
    return *items_.back();
  }
  T& operator[](int i) { return *items_.at(std::size_t(i)); }
  const T& operator[](int i) const { return *items_.at(std::size_t(i)); }
  int size() const { return int(items_.size()); }
  const std::string& name() const { return name_; }

private:
  ParentRef parent_;
  std::string name_;
  std::vector<std::unique_ptr<T>> items_;
};

} // namespace forms
