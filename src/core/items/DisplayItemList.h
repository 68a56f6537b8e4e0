// CDisplayItemList: the entries a view holds. The display items are values kept side by side in
// pieces of storage the list owns, a few hundred to a piece, and the list's order is a vector of
// references to them: a load fills the list without a heap object per occurrence, sorting and
// reordering move only the references, and every entry keeps its address until the list lets
// go of it (an erased entry is emptied where it stands; clear frees the storage).
//
// The list reads like the vector of owning pointers it replaces: its elements point and
// dereference as those did. An entry that comes from elsewhere (a factory's heap item, another
// list's entry) is copied or moved into this list's own storage.
#pragma once

#include "core/items/DisplayItem.h"

#include <cstddef>
#include <memory>
#include <vector>

class CDisplayItemList
{
  public:
    // One entry of the list, as a pointer to its place in the storage.
    class Ref
    {
      public:
        Ref() = default;
        CDisplayItem *get() const { return m_item; }
        CDisplayItem *operator->() const { return m_item; }
        CDisplayItem &operator*() const { return *m_item; }
        explicit operator bool() const { return m_item != nullptr; }
        friend bool operator==(const Ref &a, const Ref &b) { return a.m_item == b.m_item; }
        friend bool operator!=(const Ref &a, const Ref &b) { return a.m_item != b.m_item; }

      private:
        friend class CDisplayItemList;
        explicit Ref(CDisplayItem *item) : m_item(item) {}
        CDisplayItem *m_item = nullptr;
    };
    using value_type = Ref;
    using iterator = std::vector<Ref>::iterator;
    using const_iterator = std::vector<Ref>::const_iterator;

    // Entries a piece of storage holds.
    static constexpr std::size_t kPieceEntries = 256;

    CDisplayItemList();
    ~CDisplayItemList();
    CDisplayItemList(CDisplayItemList &&other) noexcept;
    CDisplayItemList &operator=(CDisplayItemList &&other) noexcept;
    CDisplayItemList(const CDisplayItemList &) = delete;
    CDisplayItemList &operator=(const CDisplayItemList &) = delete;

    std::size_t size() const { return m_order.size(); }
    bool empty() const { return m_order.empty(); }
    Ref &operator[](std::size_t i) { return m_order[i]; }
    const Ref &operator[](std::size_t i) const { return m_order[i]; }
    iterator begin() { return m_order.begin(); }
    iterator end() { return m_order.end(); }
    const_iterator begin() const { return m_order.begin(); }
    const_iterator end() const { return m_order.end(); }
    Ref &front() { return m_order.front(); }
    const Ref &front() const { return m_order.front(); }
    Ref &back() { return m_order.back(); }
    const Ref &back() const { return m_order.back(); }
    // Room for `count` entries in all, in the order and in the storage.
    void reserve(std::size_t count);

    // Appends the entry, moved or copied into the list's storage; returns it in its place. A
    // moved entry keeps its rectangle (it is the same entry in a new place), a copy's is empty.
    CDisplayItem &push_back(CDisplayItem &&item);
    CDisplayItem &push_back(const CDisplayItem &item);
    // A factory's item (nothing for null) and another list's entry come in as copies.
    void push_back(std::unique_ptr<CDisplayItem> item);
    void push_back(const Ref &entry);
    iterator insert(const_iterator position, CDisplayItem &&item);
    iterator insert(const_iterator position, std::unique_ptr<CDisplayItem> item);

    // Takes the entries out of the order; each is emptied in its place (its texts let go).
    iterator erase(const_iterator position);
    iterator erase(const_iterator first, const_iterator last);
    // Every entry gone; the storage goes back to the heap but for one piece.
    void clear();


    struct Piece;

  private:
    static Piece *NewPiece();
    static void FreePiece(Piece *piece) noexcept;
    // A place for one more entry in the storage.
    void *Place();
    void GrowOrder();
    void Empty(CDisplayItem *item);
    void DestroyStorage(bool keepOne);

    std::vector<Ref> m_order;
    std::vector<Piece *> m_pieces;
    std::size_t m_used = 0; // entries made in the last piece
};
