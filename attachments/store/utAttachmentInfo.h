#pragma once

#include <QDateTime>
#include <QIcon>
#include <QString>
#include <memory>
#include <vector>

class TdtmAttachments;

// A detached copy of one row of an attachment store's list.
class TKvAttachmentInfo
{
public:
    QString UniqueKey() const { return FUniqueKey; }
    void SetUniqueKey(const QString &value) { FUniqueKey = value; }
    QString FileName() const { return FFileName; }
    void SetFileName(const QString &value) { FFileName = value; }
    // In bytes.
    qint64 Size() const { return FSize; }
    void SetSize(qint64 value) { FSize = value; }
    QDateTime DateAdded() const { return FDateAdded; }
    void SetDateAdded(const QDateTime &value) { FDateAdded = value; }
    QString Comments() const { return FComments; }
    void SetComments(const QString &value) { FComments = value; }
    QString AddedByFKey() const { return FAddedByFKey; }
    void SetAddedByFKey(const QString &value) { FAddedByFKey = value; }
    // The row's small file-type icon, as the store's icon list holds it.
    const QIcon &Icon() const { return FIcon; }

private:
    friend class TdtmAttachments;

    QString FUniqueKey;
    QString FFileName;
    qint64 FSize = 0;
    QDateTime FDateAdded;
    QString FComments;
    QString FAddedByFKey;
    QIcon FIcon;
};

// Walks a TKvAttachmentInfoList (range-for): Current() is the item at its position.
class TKvAttachmentListEnumerator
{
public:
    using Items = std::vector<std::unique_ptr<TKvAttachmentInfo>>;

    explicit TKvAttachmentListEnumerator(Items::const_iterator position)
        : m_position(position)
    {
    }
    TKvAttachmentInfo *Current() const { return m_position->get(); }
    TKvAttachmentInfo *operator*() const { return Current(); }
    TKvAttachmentListEnumerator &operator++()
    {
        ++m_position;
        return *this;
    }
    bool operator==(const TKvAttachmentListEnumerator &) const = default;

private:
    Items::const_iterator m_position;
};

// The owning list of attachment descriptors: it frees its items. An index out of range raises
// Exception "List index out of bounds (n)".
class TKvAttachmentInfoList
{
public:
    int Count() const { return int(m_items.size()); }
    TKvAttachmentInfo *Items(int index) const;
    // Puts the item at the index in place of the one there, which is freed.
    void SetItems(int index, std::unique_ptr<TKvAttachmentInfo> item);
    // Appends the item; its index.
    int Add(std::unique_ptr<TKvAttachmentInfo> item);
    void Insert(int index, std::unique_ptr<TKvAttachmentInfo> item);
    // Takes the item out of the list without freeing it (the first occurrence); null when the
    // list does not hold it.
    std::unique_ptr<TKvAttachmentInfo> Extract(const TKvAttachmentInfo *item);
    TKvAttachmentInfo *First() const { return Items(0); }
    TKvAttachmentInfo *Last() const { return Items(Count() - 1); }
    void Clear() { m_items.clear(); }

    TKvAttachmentListEnumerator begin() const { return TKvAttachmentListEnumerator(m_items.cbegin()); }
    TKvAttachmentListEnumerator end() const { return TKvAttachmentListEnumerator(m_items.cend()); }

private:
    void checkIndex(int index, int count) const;

    TKvAttachmentListEnumerator::Items m_items;
};
