#pragma once

// Picture files kept out of memory: a list of full-size photos holds gigabytes of them, and the
// program needs each only while it decodes, prints or saves it.
//
// A store is a temporary file of the program's own, removed from its folder as soon as it is
// created, so that nothing else can reach it and it goes when the program ends. Its pieces are
// written once and read with positioned reads, so any thread may read while another writes.

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>

#include <memory>
#include <mutex>
#include <optional>
#include <utility>

class TPictureStore
{
public:
    // A store in the temp folder; nullptr when no file can be made there.
    static std::shared_ptr<TPictureStore> Create();
    ~TPictureStore();
    TPictureStore(const TPictureStore&) = delete;
    TPictureStore& operator=(const TPictureStore&) = delete;

    // Writes Bytes at the end, or finds them written before; their offset, or -1 when they could
    // not be written whole. Equal pictures share their bytes, so users can tell them equal by
    // their offset alone.
    qint64 Add(QByteArrayView Bytes);
    // Size bytes from Offset; nothing when they cannot be read whole.
    std::optional<QByteArray> Read(qint64 Offset, qsizetype Size) const;

private:
    explicit TPictureStore(int Handle) : FHandle(Handle) {}

    int FHandle;
    std::mutex FMutex;
    qint64 FEnd = 0;
    QMultiHash<size_t, std::pair<qint64, qsizetype>> FWritten; // offset and size by their bytes' hash
};

// The bytes of a picture file: in memory, or a piece of a store that the bytes keep alive.
class TPictureBytes
{
public:
    TPictureBytes() = default;
    TPictureBytes(QByteArray Bytes) : FBytes(std::move(Bytes)) {}
    // Bytes in Store when they can be written there, else in memory.
    static TPictureBytes Keep(QByteArray Bytes, const std::shared_ptr<TPictureStore>& Store);

    qsizetype size() const { return FStore ? FSize : FBytes.size(); }
    bool isEmpty() const { return size() == 0; }
    bool Stored() const { return FStore != nullptr; }
    // The bytes; nothing when the store cannot give them back.
    std::optional<QByteArray> Read() const;
    // The bytes, or none when the store cannot give them back: for a reader that takes an empty
    // file for a picture it cannot show.
    QByteArray Bytes() const { return Read().value_or(QByteArray()); }

    // Equal for equal bytes, and cheap for stored ones: their bytes are never read for it.
    struct TKey
    {
        const TPictureStore* Store = nullptr;
        qint64 Offset = 0;
        qsizetype Size = 0;
        QByteArray Bytes; // of a picture in memory
        friend bool operator==(const TKey&, const TKey&) = default;
        friend size_t qHash(const TKey& Key, size_t Seed = 0)
        {
            return Key.Store ? qHashMulti(Seed, Key.Store, Key.Offset, Key.Size) : qHash(Key.Bytes, Seed);
        }
    };
    TKey Key() const { return FStore ? TKey{FStore.get(), FOffset, FSize, {}} : TKey{nullptr, 0, 0, FBytes}; }

    friend bool operator==(const TPictureBytes& A, const TPictureBytes& B)
    {
        return A.size() == B.size() && A.Read() == B.Read();
    }

private:
    QByteArray FBytes;
    std::shared_ptr<TPictureStore> FStore;
    qint64 FOffset = 0;
    qsizetype FSize = 0;
};
