#include "mervid/platform/share_registry_posix.h"

#include <vector>

namespace mervid::platform {
namespace {

struct Holder {
  ShareToken token;
  FileIdentity file;
  ShareClaim claim;
};

std::vector<Holder>& holders() {
  static std::vector<Holder> list;
  return list;
}

bool compatible(const ShareClaim& held, const ShareClaim& wanted) {
  if (wanted.reads && !held.shares_reading) return false;
  if (wanted.writes && !held.shares_writing) return false;
  if (held.reads && !wanted.shares_reading) return false;
  if (held.writes && !wanted.shares_writing) return false;
  return true;
}

}  // namespace

bool share_allowed(const FileIdentity& file, const ShareClaim& claim) {
  for (const Holder& holder : holders()) {
    if (holder.file == file && !compatible(holder.claim, claim)) return false;
  }
  return true;
}

bool is_held(const FileIdentity& file) {
  for (const Holder& holder : holders()) {
    if (holder.file == file) return true;
  }
  return false;
}

ShareToken register_share(const FileIdentity& file, const ShareClaim& claim) {
  static ShareToken next = 0;
  ShareToken token = ++next;
  holders().push_back({token, file, claim});
  return token;
}

void release_share(ShareToken token) {
  auto& list = holders();
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it->token == token) {
      list.erase(it);
      return;
    }
  }
}

}  // namespace mervid::platform
