// Deflating one stream in independent blocks, on worker threads where they
// can be started: the compression behind the archive writer.
//
// The stream is cut into blocks of a fixed size. Each block is deflated on its
// own, with the last 32 KiB of the block before it as its dictionary, and
// ends with a sync flush (an empty stored block), so that the compressed
// blocks joined in order form one raw deflate stream; the last block ends the
// stream. The checksum of each block is combined into the stream's CRC-32.
// The output is the same whatever number of threads does the work.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace korvane::zip {

// The worker threads that suit this machine: one a processor, at most eight;
// none on a single processor.
unsigned default_deflate_threads();

struct DeflateSettings {
  // Sheet markup and short texts come out about 6% larger than at zlib's
  // default level 6, in a third of its time (prose in a fifth).
  int level = 4;
  size_t block_size = size_t{128} * 1024;
  // Worker threads, started at the first stream longer than a block; with
  // none (or where none can be started) every block is deflated on the
  // calling thread.
  unsigned threads = default_deflate_threads();
};

// Where the compressed stream goes, in order.
class CompressedSink {
 public:
  virtual ~CompressedSink() = default;
  virtual bool take(std::string_view compressed) = 0;
};

class BlockDeflater {
 public:
  explicit BlockDeflater(DeflateSettings settings);
  ~BlockDeflater();  // stops and joins the workers
  BlockDeflater(const BlockDeflater&) = delete;
  BlockDeflater& operator=(const BlockDeflater&) = delete;

  // Starts a new stream whose compressed bytes go to out.
  bool begin(CompressedSink& out);
  bool write(std::string_view data);
  // Ends the stream; crc() and size() then describe its uncompressed data.
  bool finish();

  uint32_t crc() const { return crc_; }
  uint64_t size() const { return size_; }

 private:
  struct Block;
  struct Stream;

  bool deflate_block(Stream& stream, Block& block) const;
  bool submit(bool last);
  bool collect_oldest();
  bool acquire_next();
  void start_workers();
  void work(Stream& stream);
  bool fail();

  DeflateSettings settings_;
  CompressedSink* out_ = nullptr;
  std::vector<std::unique_ptr<Block>> ring_;
  std::unique_ptr<Stream> own_stream_;  // the calling thread's
  uint64_t submitted_ = 0;  // blocks handed on (ring position of the next: submitted_ % size)
  uint64_t taken_ = 0;      // blocks that a worker has begun
  uint64_t collected_ = 0;  // blocks whose output has gone to out_
  uint64_t stream_first_ = 0;  // the current stream's first block
  Block* filling_ = nullptr;
  uint32_t crc_ = 0;
  uint64_t size_ = 0;
  bool failed_ = false;

  std::mutex mutex_;
  std::condition_variable work_ready_;
  std::condition_variable block_done_;
  std::vector<std::thread> workers_;
  std::vector<std::unique_ptr<Stream>> worker_streams_;
  bool workers_started_ = false;
  bool stopping_ = false;
};

}  // namespace korvane::zip
