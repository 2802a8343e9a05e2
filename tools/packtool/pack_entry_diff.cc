/*
 * Compares two packs entry by entry and sorts the keys into new, changed and gone, filling an
 * update writer on the way when one is given. For each entry of NEW the cheap test comes first,
 * the stored bytes; only when it does not settle the matter are both sides decoded. Trouble in NEW
 * ends the comparison with a cause, while an entry of OLD that cannot be read just counts as
 * different. A second pass over OLD's index finds the keys NEW no longer has.
 */
#include "pack_entry_diff.h"

#include <cstdio>

#include "entry_scanner.h"

namespace {

std::string KeyText(uint32_t key) {
  char text[16];
  std::snprintf(text, sizeof text, "%08X", key);
  return text;
}

// The entry's block table and blocks as the pack stores them.
bool ReadStoredForm(PackFile& pack, const PackIndexEntry& entry, std::string* stored,
                    std::string* error) {
  EntryScanner scanner(pack);
  if (!scanner.ReadTable(entry, error)) return false;
  // The stored length is known only once the block table has been read.
  const uint64_t length = scanner.StoredLength();
  stored->resize(length);
  const auto n = static_cast<int32_t>(length);
  // The limit is tested first, so `n` is not used when the length does not fit an int32_t.
  if (length > 0x7FFFFFFF || pack.Seek(static_cast<int32_t>(entry.offset), 0) < 0 ||
      pack.Read(stored->data(), n) != n) {
    *error = "the stored form passes the end of the pack";
    return false;
  }
  return true;
}

// Compare uses the same strings for entry after entry, so the text of the one before is cleared
// first.
bool Decode(PackFile& pack, const PackIndexEntry& entry, std::string* plain, std::string* error) {
  EntryScanner scanner(pack);
  plain->clear();
  return scanner.ReadTable(entry, error) && scanner.Decode(plain, error);
}

}  // namespace

std::string KeyListText(const std::vector<uint32_t>& keys, size_t limit) {
  std::string text;
  // Keys 1, 2 and 3 with a limit of 2 give "00000001 00000002 ...".
  for (size_t i = 0; i < keys.size() && i < limit; ++i) text += (i ? " " : "") + KeyText(keys[i]);
  if (keys.size() > limit) text += " ...";
  return text;
}

bool PackEntryDiff::Compare(PackFile& oldPack, PackFile& newPack, PackWriter* update,
                            ByteProgress* progress, std::string* error) {
  const bool sameCodec = oldPack.GetCodecType() == newPack.GetCodecType();
  std::string oldStored;
  std::string newStored;
  std::string oldPlain;
  std::string newPlain;
  for (uint32_t i = 0; i < newPack.EntryCount(); ++i) {
    const PackIndexEntry entry = newPack.IndexEntryAt(i);
    PackIndexEntry counted;
    // Of a key held twice only the later record counts, as for every reader.
    if (!newPack.FindKey(entry.key, &counted) || counted.offset != entry.offset ||
        counted.length != entry.length)
      continue;
    const std::string where = "NEW Patch.dat, entry " + KeyText(entry.key) + ": ";
    if (!ReadStoredForm(newPack, entry, &newStored, error)) {
      *error = where + *error;
      return false;
    }
    progress->Add(newStored.size());
    PackIndexEntry old;
    bool same = false;
    const bool known = oldPack.FindKey(entry.key, &old);
    bool decoded = false;
    if (known) {
      // A cause found in OLD is dropped: the entry then counts as changed and NEW's takes its
      // place.
      std::string ignored;
      if (ReadStoredForm(oldPack, old, &oldStored, &ignored)) {
        progress->Add(oldStored.size());
        // Equal bytes prove equal contents only under the same codec and decoded length, so all
        // three must agree.
        same = sameCodec && old.length == entry.length && oldStored == newStored;
      }
      // Different stored bytes may still decode to the same contents, for instance when packed
      // with other settings, so this is not yet a change.
      if (!same) {
        if (!Decode(newPack, entry, &newPlain, error)) {
          *error = where + *error;
          return false;
        }
        // Marks that `newPlain` holds this entry; without it the string may still hold an earlier
        // one.
        decoded = true;
        // An entry of OLD that cannot be decoded is replaced.
        same = Decode(oldPack, old, &oldPlain, &ignored) && oldPlain == newPlain;
      }
    }
    if (same) continue;
    (known ? changed : added).push_back(entry.key);
    if (update == nullptr) continue;
    if (sameCodec) {
      // With a shared codec the blocks go over as they are, together with the decoded length, and
      // nothing is packed again.
      update->AddStored(entry.key, entry.length, newStored);
      continue;
    }
    // Reached only when the codecs differ. A changed entry was decoded for the comparison already,
    // a new one was not.
    if (!decoded && !Decode(newPack, entry, &newPlain, error)) {
      *error = where + *error;
      return false;
    }
    update->AddKeyed(entry.key, newPlain, "entry " + KeyText(entry.key));
  }
  for (uint32_t i = 0; i < oldPack.EntryCount(); ++i) {
    const PackIndexEntry entry = oldPack.IndexEntryAt(i);
    PackIndexEntry counted;
    // The key comes from OLD's own index, so it is found. A record at another offset than the one
    // found is superseded and passed over; `counted` then merely serves as scratch space for the
    // lookup in NEW.
    oldPack.FindKey(entry.key, &counted);
    if (counted.offset == entry.offset && !newPack.FindKey(entry.key, &counted))
      removed.push_back(entry.key);
  }
  return true;
}
