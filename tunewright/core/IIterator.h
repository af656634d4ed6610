#pragma once

#include <cstdint>
#include <memory>

// A cursor over an ordered list of items; positions count from 1. Moving past either end leaves the
// cursor where it is.
template <typename T> class IIterator {
public:
    virtual ~IIterator() = default;
    virtual void FirstElem() = 0;
    virtual void NextElem() = 0;
    virtual void PrevElem() = 0;
    // An item follows the cursor.
    virtual bool HasNext() const = 0;
    // An item precedes the cursor.
    virtual bool HasPrev() const = 0;
    // The item at the cursor; null on an empty list.
    virtual std::shared_ptr<T> Item() const = 0;
    // Replaces the item at the cursor without changing Count.
    virtual void setItem(std::shared_ptr<T> item) = 0;
    virtual int32_t Count() const = 0;
    // 1 for the first item.
    virtual int32_t AbsolutePosition() const = 0;
    // The item at a position from 1 to Count, else null; the cursor stays.
    virtual std::shared_ptr<T> ItemByIndex(int32_t Index) const = 0;
};
