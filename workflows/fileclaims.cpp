// SPDX-License-Identifier: MIT
#include "workflows/fileclaims.h"

#include "platform/file.h"

void CFileClaims::Add(std::string who, std::string path, Use use) {
  m_claims.push_back({std::move(who), std::move(path), use, Kind::File});
}

void CFileClaims::AddBench(const std::string& who, const std::string& folder, const std::vector<std::string>& files,
                           Use use) {
  m_claims.push_back({who, folder, Use::Reads, Kind::BenchFolder});
  for (const std::string& file : files) m_claims.push_back({who, file, use, Kind::BenchFile});
}

std::string CFileClaims::Check(IFileSystem& files) const {
  std::vector<Told> told;
  for (const Claim& claim : m_claims) {
    Told entry{&claim, {}};
    std::string error;
    // A bench file is only told apart from the others: its place is never
    // asked for.
    const bool found = claim.kind == Kind::BenchFile ? files.IdentifyFile(claim.path, &entry.identity, &error)
                                                     : files.Identify(claim.path, &entry.identity, &error);
    if (found) {
      // Put in place of a folder, a file would fail only at the end.
      if (claim.kind == Kind::File && claim.use == Use::Writes && entry.identity.folder)
        return claim.who + ": " + claim.path + " is a folder, not a file";
      told.push_back(entry);
    } else if (claim.use == Use::Writes) {
      return claim.who + ": " + error;
    }
    // A file only read that cannot be told cannot be opened either: its
    // operation says why.
  }
  // One file under two names first: a name through a link into the bench
  // is said as the bench file it is.
  for (const auto meets : {&CFileClaims::SameFile, &CFileClaims::InBench})
    for (std::size_t i = 0; i < told.size(); ++i)
      for (std::size_t j = i + 1; j < told.size(); ++j) {
        std::string meeting = meets(told[i], told[j]);
        if (!meeting.empty()) return meeting;
      }
  return "";
}

std::string CFileClaims::SameFile(const Told& a, const Told& b) {
  if (a.claim->kind == Kind::BenchFolder || b.claim->kind == Kind::BenchFolder) return "";
  if (a.claim->use == Use::Reads && b.claim->use == Use::Reads) return "";
  if (!(a.identity == b.identity)) return "";
  // The name the user gave, where one of the two is the bench's.
  const std::string& path = (b.claim->kind == Kind::BenchFile ? a : b).claim->path;
  return a.claim->who + " and " + b.claim->who + " name one file, " + path;
}

std::string CFileClaims::InBench(const Told& a, const Told& b) {
  const bool aFolder = a.claim->kind == Kind::BenchFolder;
  if (aFolder == (b.claim->kind == Kind::BenchFolder)) return "";
  const Told& folder = aFolder ? a : b;
  const Told& file = aFolder ? b : a;
  if (file.claim->kind != Kind::File || file.claim->use != Use::Writes ||
      !(file.identity == folder.identity || LiesWithin(file.identity, folder.identity)))
    return "";
  // "--trace=F", or "--save=d{index}/x.bin of device 1 (d1/x.bin)".
  const std::string& who = file.claim->who;
  return (who.find(file.claim->path) == std::string::npos ? who + " (" + file.claim->path + ")" : who) +
         " lies in the bench folder " + folder.claim->path + ", whose files are the boards' EEPROMs";
}
