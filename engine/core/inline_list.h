// A list of plain values that keeps its first N inside its owner and only
// moves to the heap past them: for the short lists every node-like object
// keeps (its actions, its letters), so that making one costs no heap block
// for them. Once moved, the values stay on the heap until the list is
// cleared; the heap's room is kept for the next fill.
#pragma once

#include <cstddef>
#include <type_traits>
#include <vector>

namespace engine {

template <class T, size_t N>
class InlineList {
    static_assert(std::is_trivially_copyable<T>::value, "for plain values only");

public:
    InlineList() = default;
    InlineList(const InlineList& o) { assign(o); }
    InlineList& operator=(const InlineList& o) {
        if (this != &o) assign(o);
        return *this;
    }

    /// Room for `n` values: inside the list up to N, on the heap (now, not
    /// at the push that needs it) past that.
    void reserve(size_t n) {
        if (n > N) more_.reserve(n);
    }
    void clear() {
        count_ = 0;
        spilled_ = false;
        more_.clear();
    }
    void push_back(const T& value) {
        if (!spilled_) {
            if (count_ < N) {
                inline_[count_++] = value;
                return;
            }
            more_.assign(inline_, inline_ + count_);
            spilled_ = true;
        }
        more_.push_back(value);
        ++count_;
    }
    /// Drops the values from `from` to the end (as after std::remove_if).
    void erase(T* from, T* to) {
        if (to != end()) {
            // Only a tail is ever dropped here; a middle range shifts down.
            T* out = from;
            for (T* in = to; in != end(); ++in) *out++ = *in;
            from = out;
        }
        count_ = static_cast<size_t>(from - begin());
        if (spilled_) more_.resize(count_);
    }

    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    T* begin() { return spilled_ ? more_.data() : inline_; }
    T* end() { return begin() + count_; }
    const T* begin() const { return spilled_ ? more_.data() : inline_; }
    const T* end() const { return begin() + count_; }
    T& operator[](size_t i) { return begin()[i]; }
    const T& operator[](size_t i) const { return begin()[i]; }

private:
    void assign(const InlineList& o) {
        clear();
        reserve(o.count_);
        for (const T& value : o) push_back(value);
    }

    T inline_[N] = {};
    size_t count_ = 0;
    bool spilled_ = false;
    std::vector<T> more_;
};

}  // namespace engine
