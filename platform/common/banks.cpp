// Memory banks: a block of bytes, owned or a view of memory owned elsewhere, moved to and from streams.
#include <algorithm>

#include "platform.h"

struct TBankObj {
  std::vector<uint8_t> owned;
  uint8_t* data = nullptr;
  int size = 0;
};

namespace {

// Clamps a byte range to the bank; returns the usable count.
int Clamp(const TBank& bank, int offset, int count) {
  if (!bank || offset < 0 || count <= 0 || offset >= bank->size) return 0;
  return std::min(count, bank->size - offset);
}

}  // namespace

TBank CreateBank(int size) {
  if (size < 0) return nullptr;
  auto b = std::make_shared<TBankObj>();
  b->owned.assign(static_cast<size_t>(size), 0);
  b->data = b->owned.data();
  b->size = size;
  return b;
}

TBank CreateStaticBank(void* data, int size) {
  if (size < 0 || (data == nullptr && size > 0)) return nullptr;
  auto b = std::make_shared<TBankObj>();
  b->data = static_cast<uint8_t*>(data);
  b->size = size;
  return b;
}

int BankSize(const TBank& bank) { return bank ? bank->size : 0; }

void* BankBuf(const TBank& bank) { return bank ? bank->data : nullptr; }

int WriteBank(const TBank& bank, const TStream& s, int offset, int count) {
  const int n = Clamp(bank, offset, count);
  return n > 0 ? WriteBytes(s, bank->data + offset, n) : 0;
}

int ReadBank(const TBank& bank, const TStream& s, int offset, int count) {
  const int n = Clamp(bank, offset, count);
  return n > 0 ? ReadBytes(s, bank->data + offset, n) : 0;
}
