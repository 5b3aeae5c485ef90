/*
 * Finds a texture tile in three steps: the calling thread's own small table, then a shared shard
 * under its lock, then the file. A tile read from the file is put into the shard, which drops its
 * least recently used tiles to stay near its share of the limit, and into the thread's table.
 * Tiles are held by shared_ptr, so dropping one from a shard does not pull it away from a thread
 * that still lists it.
 */
#include "texturecache.h"

#include "texture.h"

#include <atomic>
#include <cstdlib>
#include <list>
#include <mutex>
#include <unordered_map>

namespace rikit {

namespace {

constexpr int kShards = 16;
// Must be a power of two, because the slot is picked with a mask.
constexpr int kLocalSlots = 64;

// Packs the tile's place into one number: tx in bits 0 to 16, ty in 17 to 33, the level in 34 to
// 39 and the texture's id from bit 40 up.
inline uint64_t tileKey(uint32_t id, uint32_t level, uint32_t tx, uint32_t ty)
{
    return uint64_t(id) << 40 | uint64_t(level & 63) << 34 | uint64_t(ty & 0x1ffff) << 17 | uint64_t(tx & 0x1ffff);
}

// Spreads the key's bits, so that neighbouring tiles, whose keys differ in few bits, land in
// different slots and shards.
inline uint32_t mix(uint64_t k)
{
    k ^= k >> 31;
    k *= 0x7fb5d329728ea185ULL;
    k ^= k >> 27;
    return uint32_t(k);
}

struct LocalSlot
{
    uint64_t key = ~uint64_t(0);
    std::shared_ptr<const TextureTile> tile;
};

// The tiles this thread used last; they stay alive while listed here even when the shared cache
// has dropped them.
thread_local LocalSlot tLocal[kLocalSlots];

} // namespace

struct TextureCache::Impl
{
    // Keeping the list position lets a hit move the tile to the front without searching; splice
    // leaves the iterator valid.
    struct Entry
    {
        std::shared_ptr<const TextureTile> tile;
        std::list<uint64_t>::iterator lru;
    };
    // map and lru hold the same keys, and bytes is the sum of the sizes of the tiles in map. All
    // three change together under mutex.
    struct Shard
    {
        std::mutex mutex;
        std::unordered_map<uint64_t, Entry> map;
        std::list<uint64_t> lru; // most recent first
        size_t bytes = 0;
    };
    Shard shards[kShards];
    std::atomic<size_t> limit{size_t(512) << 20};
    // Counts attempts to fill a tile from a file, including failed ones and those where another
    // thread's copy was kept.
    std::atomic<uint64_t> reads{0};
};

TextureCache& TextureCache::instance()
{
    static TextureCache cache;
    return cache;
}

TextureCache::TextureCache() : d(std::make_unique<Impl>())
{
    limitFromEnvironment();
}

// Nothing is dropped here; a shard applies the new limit when it next takes in a tile.
void TextureCache::setLimit(size_t bytes)
{
    d->limit = bytes;
}

void TextureCache::limitFromEnvironment()
{
    size_t mb = 512;
    if (const char* e = std::getenv("RIKIT_TEXTURE_CACHE_MB")) {
        char* end = nullptr;
        const long v = std::strtol(e, &end, 10);
        // Text that does not start with a number, zero and negative values leave the 512 in place.
        if (end != e && v > 0)
            mb = size_t(v);
    }
    setLimit(mb << 20);
}

// The shards are locked one after the other, so while other threads load tiles the sum is not a
// single moment's total. Tiles that only a thread's table still holds are not counted.
size_t TextureCache::bytesHeld() const
{
    size_t n = 0;
    for (Impl::Shard& s : d->shards) {
        std::lock_guard<std::mutex> lock(s.mutex);
        n += s.bytes;
    }
    return n;
}

uint64_t TextureCache::reads() const
{
    return d->reads.load();
}

// The pointer is kept alive by the calling thread's slot, so it is good only until a later call
// from that thread reuses the slot. Finish with one tile before asking for the next.
const TextureTile* TextureCache::tile(const Texture& tex, uint32_t level, uint32_t tx, uint32_t ty)
{
    const uint64_t key = tileKey(tex.id(), level, tx, ty);
    const uint32_t h = mix(key);
    LocalSlot& slot = tLocal[h & (kLocalSlots - 1)];
    // A hit here takes no lock and does not refresh the tile's place in the shard's list.
    if (slot.key == key)
        return slot.tile.get();
    // The slot uses the low six bits of the hash and the shard uses bits from 8 up, so the two
    // choices do not follow each other.
    Impl::Shard& sh = d->shards[(h >> 8) % kShards];
    {
        std::lock_guard<std::mutex> lock(sh.mutex);
        const auto it = sh.map.find(key);
        if (it != sh.map.end()) {
            sh.lru.splice(sh.lru.begin(), sh.lru, it->second.lru);
            slot.key = key;
            slot.tile = it->second.tile;
            return slot.tile.get();
        }
    }
    // Read outside the lock; two threads may read the same tile, and the first one kept wins.
    auto t = std::make_shared<TextureTile>();
    t->key = key;
    const TextureHeader& hd = tex.header();
    const uint64_t offset = hd.tileOffset(level, tx, ty, t->width, t->height);
    (void)offset;
    const size_t bytes = size_t(t->width) * t->height * hd.channels * hd.bytesPerChannel;
    t->bytes.resize(bytes);
    // The blank tile is cached like any other, so a failing file is not read again at each lookup.
    if (!tex.readTile(level, tx, ty, t->bytes.data(), bytes))
        std::fill(t->bytes.begin(), t->bytes.end(), 0);
    d->reads.fetch_add(1, std::memory_order_relaxed);
    std::shared_ptr<const TextureTile> kept = t;
    {
        std::lock_guard<std::mutex> lock(sh.mutex);
        const auto it = sh.map.find(key);
        if (it != sh.map.end()) {
            // Taking the tile already in the shard lets threads share one copy; this thread's own
            // copy is freed.
            kept = it->second.tile;
        } else {
            sh.lru.push_front(key);
            sh.map.emplace(key, Impl::Entry{kept, sh.lru.begin()});
            sh.bytes += bytes;
            // Each shard gets an equal part: the default 512 MB gives 32 MB to each of 16.
            const size_t shardLimit = d->limit.load() / kShards;
            // The newest tile sits at the front and stays even when it alone exceeds the limit.
            while (sh.bytes > shardLimit && sh.lru.size() > 1) {
                const uint64_t victim = sh.lru.back();
                sh.lru.pop_back();
                const auto v = sh.map.find(victim);
                sh.bytes -= v->second.tile->bytes.size();
                sh.map.erase(v);
            }
        }
    }
    slot.key = key;
    slot.tile = std::move(kept);
    return slot.tile.get();
}

} // namespace rikit
