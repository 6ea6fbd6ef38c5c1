#include "korvane/zip/block_deflater.h"

#include <zlib.h>

#include <algorithm>
#include <new>
#include <system_error>

namespace korvane::zip {
namespace {

constexpr size_t kDictionarySize = size_t{32} * 1024;  // the deflate window
constexpr unsigned kMostThreads = 8;
// Blocks that may wait for a worker or for their turn to be taken, beyond
// one a worker: enough to keep the workers busy while the blocks before
// them are handed on in order.
constexpr size_t kSpareBlocks = 4;

}  // namespace

unsigned default_deflate_threads() {
  const unsigned processors = std::thread::hardware_concurrency();
  return processors <= 1 ? 0 : std::min(processors, kMostThreads);
}

struct BlockDeflater::Block {
  std::string input;
  // The end of the block before, where there is one: its input stays as it
  // is until this block is collected (acquire_next() sees to it).
  std::string_view dictionary;
  std::unique_ptr<char[]> output;
  size_t output_capacity = 0;
  size_t output_size = 0;
  uint32_t crc = 0;
  bool last = false;
  bool done = false;  // under mutex_ while workers run
  bool ok = true;
};

struct BlockDeflater::Stream {
  z_stream z{};
  bool ready = false;
  explicit Stream(int level) {
    ready = deflateInit2(&z, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) == Z_OK;
  }
  ~Stream() {
    if (ready) deflateEnd(&z);
  }
  Stream(const Stream&) = delete;
  Stream& operator=(const Stream&) = delete;
};

BlockDeflater::BlockDeflater(DeflateSettings settings) : settings_(settings) {
  settings_.block_size = std::max<size_t>(settings_.block_size, 1);
  ring_.resize(settings_.threads > 0 ? settings_.threads + kSpareBlocks : 2);
}

BlockDeflater::~BlockDeflater() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  work_ready_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

bool BlockDeflater::fail() {
  failed_ = true;
  return false;
}

bool BlockDeflater::begin(CompressedSink& out) {
  if (failed_ || filling_) return fail();
  try {
    if (!own_stream_) own_stream_ = std::make_unique<Stream>(settings_.level);
  } catch (const std::bad_alloc&) {
    return fail();
  }
  if (!own_stream_->ready) return fail();
  out_ = &out;
  crc_ = 0;
  size_ = 0;
  stream_first_ = submitted_;
  return acquire_next();
}

// Makes the block at the ring's next position the one being filled, once the
// block that last held that position has been handed on, and the block after
// it too, whose dictionary lies in that position's input.
bool BlockDeflater::acquire_next() {
  while (submitted_ - collected_ + 2 > ring_.size()) {
    if (!collect_oldest()) return false;
  }
  std::unique_ptr<Block>& slot = ring_[submitted_ % ring_.size()];
  try {
    if (!slot) {
      auto block = std::make_unique<Block>();
      block->input.reserve(settings_.block_size);
      block->output_capacity = deflateBound(&own_stream_->z, static_cast<uLong>(settings_.block_size)) + 64;
      block->output.reset(new char[block->output_capacity]);
      slot = std::move(block);
    }
    Block& block = *slot;
    block.input.clear();
    block.dictionary = {};
    if (submitted_ > stream_first_) {
      const std::string_view before = ring_[(submitted_ - 1) % ring_.size()]->input;
      block.dictionary = before.substr(before.size() - std::min(before.size(), kDictionarySize));
    }
    block.last = false;
    block.done = false;
    block.ok = true;
    filling_ = &block;
  } catch (const std::bad_alloc&) {
    return fail();
  }
  return true;
}

bool BlockDeflater::write(std::string_view data) {
  if (failed_ || !filling_) return fail();
  while (!data.empty()) {
    // A full block is handed on only once more data follows it, so that the
    // last block of a stream is never an empty one.
    if (filling_->input.size() == settings_.block_size && !submit(false)) return false;
    const size_t n = std::min(settings_.block_size - filling_->input.size(), data.size());
    filling_->input.append(data.data(), n);
    data.remove_prefix(n);
    size_ += n;
  }
  return true;
}

bool BlockDeflater::finish() {
  if (failed_ || !filling_) return fail();
  Block& block = *filling_;
  if (submitted_ == stream_first_) {
    // A stream of one block is deflated here; it needs no worker.
    filling_ = nullptr;
    block.last = true;
    if (!deflate_block(*own_stream_, block) || !out_->take({block.output.get(), block.output_size})) {
      return fail();
    }
    crc_ = block.crc;
    return true;
  }
  if (!submit(true)) return false;
  filling_ = nullptr;
  while (collected_ < submitted_) {
    if (!collect_oldest()) return false;
  }
  return true;
}

bool BlockDeflater::submit(bool last) {
  Block& block = *filling_;
  block.last = last;
  if (!last && !workers_started_) start_workers();
  if (workers_.empty()) {
    block.ok = deflate_block(*own_stream_, block);
    block.done = true;
    ++submitted_;
    ++taken_;
    if (!collect_oldest()) return false;
  } else {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      ++submitted_;
    }
    work_ready_.notify_one();
  }
  return last || acquire_next();
}

bool BlockDeflater::collect_oldest() {
  Block& block = *ring_[collected_ % ring_.size()];
  if (!workers_.empty()) {
    std::unique_lock<std::mutex> lock(mutex_);
    block_done_.wait(lock, [&] { return block.done; });
  }
  ++collected_;
  if (!block.ok || !out_->take({block.output.get(), block.output_size})) return fail();
  crc_ = static_cast<uint32_t>(crc32_combine(crc_, block.crc, static_cast<z_off_t>(block.input.size())));
  return true;
}

bool BlockDeflater::deflate_block(Stream& stream, Block& block) const {
  z_stream& z = stream.z;
  if (!stream.ready || deflateReset(&z) != Z_OK) return false;
  if (!block.dictionary.empty() &&
      deflateSetDictionary(&z, reinterpret_cast<const Bytef*>(block.dictionary.data()),
                           static_cast<uInt>(block.dictionary.size())) != Z_OK) {
    return false;
  }
  z.next_in = reinterpret_cast<Bytef*>(block.input.data());
  z.avail_in = static_cast<uInt>(block.input.size());
  z.next_out = reinterpret_cast<Bytef*>(block.output.get());
  z.avail_out = static_cast<uInt>(block.output_capacity);
  const int status = deflate(&z, block.last ? Z_FINISH : Z_SYNC_FLUSH);
  // The output has room for the worst case: one call does the whole block.
  const bool whole = block.last ? status == Z_STREAM_END : status == Z_OK && z.avail_in == 0 && z.avail_out > 0;
  if (!whole) return false;
  block.output_size = block.output_capacity - z.avail_out;
  block.crc = static_cast<uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(block.input.data()), static_cast<uInt>(block.input.size())));
  return true;
}

// Starts the workers at the first stream that outgrows a block. Where a
// thread cannot be started, those started do the work; with none, the
// calling thread does it all.
void BlockDeflater::start_workers() {
  workers_started_ = true;
  try {
    workers_.reserve(settings_.threads);
    worker_streams_.reserve(settings_.threads);
    for (unsigned i = 0; i < settings_.threads; ++i) {
      auto stream = std::make_unique<Stream>(settings_.level);
      if (!stream->ready) break;
      Stream* own = stream.get();
      worker_streams_.push_back(std::move(stream));
      workers_.emplace_back([this, own] { work(*own); });
    }
  } catch (const std::system_error&) {
  } catch (const std::bad_alloc&) {
  }
}

void BlockDeflater::work(Stream& stream) {
  for (;;) {
    Block* block;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      work_ready_.wait(lock, [&] { return stopping_ || taken_ < submitted_; });
      if (stopping_) return;
      block = ring_[taken_ % ring_.size()].get();
      ++taken_;
    }
    const bool ok = deflate_block(stream, *block);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      block->ok = ok;
      block->done = true;
    }
    block_done_.notify_all();
  }
}

}  // namespace korvane::zip
