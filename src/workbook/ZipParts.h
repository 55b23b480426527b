#pragma once
// The pieces of a zip archive the streamed workbook is made of: a raw
// deflate stream with the CRC and sizes the zip headers need, and the
// headers' little-endian numbers.

#include <zlib.h>

#include <QtGlobal>
#include <algorithm>
#include <new>
#include <string>
#include <string_view>

namespace qbx {

// A raw deflate stream (as zip stores it) into a file, with the CRC and
// sizes the zip headers need.
class TDeflater {
 public:
  // With the size of everything it will be given, the window and hash table
  // are made no larger than that needs: the workbook's small parts are a
  // few hundred bytes, and zlib's full tables are a quarter of a megabyte
  // to allocate and clear for each. A window that holds the whole input
  // finds the same matches as the full one.
  explicit TDeflater(int level, std::size_t wholeSize = 0) {
    int windowBits = MAX_WBITS;
    if (wholeSize > 0)
      while (windowBits > 9 && (std::size_t(1) << (windowBits - 1)) >= wholeSize + kLookAhead) --windowBits;
    const int memLevel = std::clamp(windowBits - 7, 1, 8);
    if (deflateInit2(&z_, level, Z_DEFLATED, -windowBits, memLevel, Z_DEFAULT_STRATEGY) != Z_OK) throw std::bad_alloc();
  }
  ~TDeflater() { deflateEnd(&z_); }
  TDeflater(const TDeflater&) = delete;
  TDeflater& operator=(const TDeflater&) = delete;

  // Compresses data; out receives compressed bytes.
  // flush: Z_NO_FLUSH, Z_FINISH to end the stream, or Z_SYNC_FLUSH to end
  // it on a byte boundary without a last block, so that another stream's
  // blocks may follow it in the same archive entry.
  template <class Out>
  void Feed(std::string_view data, int flush, Out&& out) {
    crc_ = crc32_z(crc_, reinterpret_cast<const Bytef*>(data.data()), data.size());
    size_ += data.size();
    z_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z_.avail_in = uInt(data.size());
    char buffer[1 << 16];
    int rc = Z_OK;
    do {
      z_.next_out = reinterpret_cast<Bytef*>(buffer);
      z_.avail_out = sizeof buffer;
      rc = deflate(&z_, flush);
      const std::size_t made = sizeof buffer - z_.avail_out;
      compressed_ += made;
      if (made) out(buffer, made);
    } while (z_.avail_out == 0 || (flush == Z_FINISH && rc != Z_STREAM_END));
  }
  quint32 Crc() const { return quint32(crc_); }
  quint64 Size() const { return size_; }
  quint64 CompressedSize() const { return compressed_; }

 private:
  static constexpr std::size_t kLookAhead = 262;  // zlib's MIN_LOOKAHEAD
  z_stream z_{};
  uLong crc_ = crc32_z(0, nullptr, 0);
  quint64 size_ = 0;
  quint64 compressed_ = 0;
};

inline void Put16(std::string& s, unsigned v) {
  s += char(v & 0xFF);
  s += char((v >> 8) & 0xFF);
}
inline void Put32(std::string& s, quint32 v) {
  Put16(s, v & 0xFFFF);
  Put16(s, v >> 16);
}

}  // namespace qbx
