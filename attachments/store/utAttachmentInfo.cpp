/*
 * Gives bounds-checked access to the vector of owned attachment descriptors, raising the store's
 * Exception instead of indexing past the vector.
 */
#include "attachments/store/utAttachmentInfo.h"

#include "platform/system/Exceptions.h"

void TKvAttachmentInfoList::checkIndex(int index, int count) const
{
    if (index < 0 || index >= count)
        throw Exception(QStringLiteral("List index out of bounds (%1)").arg(index));
}

TKvAttachmentInfo *TKvAttachmentInfoList::Items(int index) const
{
    checkIndex(index, Count());
    return m_items[size_t(index)].get();
}

void TKvAttachmentInfoList::SetItems(int index, std::unique_ptr<TKvAttachmentInfo> item)
{
    checkIndex(index, Count());
    m_items[size_t(index)] = std::move(item);
}

int TKvAttachmentInfoList::Add(std::unique_ptr<TKvAttachmentInfo> item)
{
    m_items.push_back(std::move(item));
    return Count() - 1;
}

void TKvAttachmentInfoList::Insert(int index, std::unique_ptr<TKvAttachmentInfo> item)
{
    // The check uses Count() + 1, so index Count() is accepted and appends: in a list of 3, index
    // 3 passes and 4 raises.
    checkIndex(index, Count() + 1);
    m_items.insert(m_items.begin() + index, std::move(item));
}

std::unique_ptr<TKvAttachmentInfo> TKvAttachmentInfoList::Extract(const TKvAttachmentInfo *item)
{
    for (auto it = m_items.begin(); it != m_items.end(); ++it) {
        if (it->get() == item) {
            // Ownership moves out before erase, so the emptied slot is destroyed without freeing
            // the item, and the caller gets the live object.
            std::unique_ptr<TKvAttachmentInfo> taken = std::move(*it);
            m_items.erase(it);
            return taken;
        }
    }
    return nullptr;
}
