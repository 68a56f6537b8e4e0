// The views' entry list: display items by value in pieces of storage, and their order.
#include "core/items/DisplayItemList.h"

#include <algorithm>
#include <new>
#include <utility>

static_assert(sizeof(CDisplayItem) == 128, "an entry takes two cache lines");

struct CDisplayItemList::Piece
{
    // Entries start on cache lines, each in as few as its size allows.
    alignas(64) unsigned char bytes[kPieceEntries * sizeof(CDisplayItem)];

    CDisplayItem *At(std::size_t i)
    {
        return reinterpret_cast<CDisplayItem *>(bytes + i * sizeof(CDisplayItem));
    }
};

namespace {
// Pieces kept free on a thread for the next list: a view empties and fills its list at every
// load, and pieces that went back to the heap would come back as fresh pages each time.
constexpr std::size_t kMaxKeptPieces = 512;

// Set once the thread's kept pieces are gone (at its exit); lists emptied after that give
// their pieces straight back to the heap.
thread_local bool t_keptGone = false;

template <typename P> struct KeptPieces
{
    std::vector<P *> pieces;
    ~KeptPieces()
    {
        t_keptGone = true;
        for (P *p : pieces)
            delete p;
    }
};
} // namespace

// The pieces kept free on this thread.
static KeptPieces<CDisplayItemList::Piece> &Kept()
{
    thread_local KeptPieces<CDisplayItemList::Piece> kept;
    return kept;
}

CDisplayItemList::Piece *CDisplayItemList::NewPiece()
{
    if (!t_keptGone && !Kept().pieces.empty()) {
        Piece *p = Kept().pieces.back();
        Kept().pieces.pop_back();
        return p;
    }
    return new Piece;
}

void CDisplayItemList::FreePiece(Piece *piece) noexcept
{
    if (!t_keptGone && Kept().pieces.size() < kMaxKeptPieces) {
        try {
            Kept().pieces.push_back(piece);
            return;
        } catch (const std::bad_alloc &) {
        }
    }
    delete piece;
}

CDisplayItemList::CDisplayItemList() = default;

CDisplayItemList::~CDisplayItemList()
{
    DestroyStorage(false);
}

CDisplayItemList::CDisplayItemList(CDisplayItemList &&other) noexcept
    : m_order(std::move(other.m_order)), m_pieces(std::move(other.m_pieces)), m_used(other.m_used)
{
    other.m_order.clear();
    other.m_pieces.clear();
    other.m_used = 0;
}

CDisplayItemList &CDisplayItemList::operator=(CDisplayItemList &&other) noexcept
{
    if (this != &other) {
        DestroyStorage(false);
        m_order = std::move(other.m_order);
        m_pieces = std::move(other.m_pieces);
        m_used = other.m_used;
        other.m_order.clear();
        other.m_pieces.clear();
        other.m_used = 0;
    }
    return *this;
}

void CDisplayItemList::reserve(std::size_t count)
{
    m_order.reserve(count);
    m_pieces.reserve((count + kPieceEntries - 1) / kPieceEntries);
}

void *CDisplayItemList::Place()
{
    if (m_pieces.empty() || m_used == kPieceEntries) {
        Piece *piece = NewPiece();
        try {
            m_pieces.push_back(piece);
        } catch (...) {
            FreePiece(piece);
            throw;
        }
        m_used = 0;
    }
    // A load fills the piece in order: the places a few entries on are asked for now, so that
    // the writes to them need not wait for their lines.
    if (m_used + 8 < kPieceEntries)
        __builtin_prefetch(m_pieces.back()->At(m_used + 8), 1);
    return m_pieces.back()->At(m_used);
}

void CDisplayItemList::GrowOrder()
{
    // Nothing is made unless it can be listed.
    if (m_order.size() == m_order.capacity())
        m_order.reserve(std::max<std::size_t>(2 * m_order.capacity(), 16));
}

CDisplayItem &CDisplayItemList::push_back(CDisplayItem &&item)
{
    void *place = Place();
    GrowOrder();
    auto *made = ::new (place) CDisplayItem(std::move(item));
    // An entry moved in is the same entry in its new place: it keeps where the view put it.
    made->SetRect(item.GetRect());
    ++m_used;
    m_order.push_back(Ref(made));
    return *made;
}

CDisplayItem &CDisplayItemList::push_back(const CDisplayItem &item)
{
    void *place = Place();
    GrowOrder();
    auto *made = ::new (place) CDisplayItem(item);
    ++m_used;
    m_order.push_back(Ref(made));
    return *made;
}

void CDisplayItemList::push_back(std::unique_ptr<CDisplayItem> item)
{
    if (item)
        push_back(std::move(*item));
}

void CDisplayItemList::push_back(const Ref &entry)
{
    if (entry)
        push_back(*entry);
}

CDisplayItemList::iterator CDisplayItemList::insert(const_iterator position, CDisplayItem &&item)
{
    const std::ptrdiff_t at = position - m_order.cbegin();
    push_back(std::move(item));
    Ref made = m_order.back();
    m_order.pop_back();
    return m_order.insert(m_order.begin() + at, made);
}

CDisplayItemList::iterator CDisplayItemList::insert(const_iterator position,
                                                    std::unique_ptr<CDisplayItem> item)
{
    if (!item)
        return m_order.begin() + (position - m_order.cbegin());
    return insert(position, std::move(*item));
}

void CDisplayItemList::Empty(CDisplayItem *item)
{
    // The place keeps an entry until the storage goes: an empty one, which holds nothing.
    item->~CDisplayItem();
    ::new (item) CDisplayItem();
}

CDisplayItemList::iterator CDisplayItemList::erase(const_iterator position)
{
    Empty(position->get());
    return m_order.erase(position);
}

CDisplayItemList::iterator CDisplayItemList::erase(const_iterator first, const_iterator last)
{
    for (auto it = first; it != last; ++it)
        Empty(it->get());
    return m_order.erase(first, last);
}

void CDisplayItemList::clear()
{
    m_order.clear();
    DestroyStorage(true);
}

void CDisplayItemList::DestroyStorage(bool keepOne)
{
    for (std::size_t p = 0; p < m_pieces.size(); ++p) {
        const std::size_t made = p + 1 == m_pieces.size() ? m_used : kPieceEntries;
        for (std::size_t i = 0; i < made; ++i) {
            if (i + 32 < made)
                __builtin_prefetch(m_pieces[p]->At(i + 32));
            m_pieces[p]->At(i)->~CDisplayItem();
        }
        if (!(keepOne && p == 0))
            FreePiece(m_pieces[p]);
    }
    if (keepOne && !m_pieces.empty()) {
        m_pieces.resize(1);
        m_pieces.shrink_to_fit();
    } else {
        m_pieces.clear();
        m_pieces.shrink_to_fit();
    }
    m_used = 0;
    if (!keepOne || m_order.capacity() > kPieceEntries)
        std::vector<Ref>().swap(m_order);
}
