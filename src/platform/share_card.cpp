#include "platform/share_card.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "platform/store_file.h"

namespace bg {

namespace {

constexpr const char* kPrefix = "card-";
constexpr const char* kSuffix = ".png";
constexpr const char* kTemp = ".tmp";

bool EndsWith(const std::string& s, const std::string& end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// N of "card-<stem>-<N>.png", or 0 for any other name.
long NumberOf(const std::string& name, const std::string& stem) {
  const std::string head = kPrefix + stem + "-";
  if (name.rfind(head, 0) != 0 || !EndsWith(name, kSuffix)) return 0;
  const std::string digits = name.substr(head.size(), name.size() - head.size() - std::string(kSuffix).size());
  if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) return 0;
  return std::strtol(digits.c_str(), nullptr, 10);
}

}  // namespace

Phrase SavedPictures::Outcome::Message() const {
  // TRANSLATORS: under the complete panel once its results card is kept: the file's name.
  if (saved && !downloaded) return Phrase::Of(N_("Picture saved: %s"), name);
  // TRANSLATORS: the same in the browser, where the card goes to the downloads: the file's name.
  if (saved) return Phrase::Of(N_("Picture downloaded: %s"), name);
  // TRANSLATORS: under the complete panel when its results card could not be kept: why.
  if (!why.empty()) return Phrase::Of(N_("Picture not saved: %s"), why);
  return {};
}

SavedPictures::Outcome SavedPictures::Fail(Phrase why) {
  last_ = Outcome{};
  last_.why = std::move(why);
  return last_;
}

SavedPictures::Outcome SavedPictures::Save(const ShareCard& card, const std::string& stem) {
  if (!paint) return Fail(N_("this build cannot draw pictures"));
  if (!download && dir.empty()) return Fail(N_("this run keeps nothing on disk"));
  std::string png, error;
  // TRANSLATORS: why a results card was not kept: what went wrong in drawing it.
  if (!paint(card, png, error)) return Fail(Phrase::Of(N_("it could not be drawn (%s)"), error));

  if (download) {
    const std::string name = kPrefix + stem + "-" + std::to_string(++downloads_) + kSuffix;
    // TRANSLATORS: why a results card was not kept in the browser: the browser's reason.
    if (!download(name, png, error)) return Fail(Phrase::Of(N_("the download did not start (%s)"), error));
    last_ = Outcome{true, true, name, name, {}};
    return last_;
  }

  FileOps system;
  FileOps& fs = ops ? *ops : system;
  // TRANSLATORS: why a results card was not kept: the file or folder, then the system's reason.
  auto failed = [&](const std::string& what, int err) { return Fail(Phrase::Of(N_("cannot write %s (%s)"), what, FileOps::ErrorText(err))); };
  if (int err = fs.MakeDirs(dir)) return failed(dir, err);
  std::vector<std::string> names;
  if (int err = fs.List(dir, names)) return failed(dir, err);
  long next = 1;
  for (const std::string& n : names) {
    // A card's temporary left by a write that a kill cut short.
    if (n.rfind(kPrefix, 0) == 0 && EndsWith(n, std::string(kSuffix) + kTemp) && fs.IsRegularFile(dir + "/" + n))
      fs.Remove(dir + "/" + n);
    next = std::max(next, NumberOf(n, stem) + 1);
  }

  // Written whole under a temporary name first: a card under its own name is always complete.
  for (int tries = 0; tries < 100; ++tries, ++next) {
    const std::string name = kPrefix + stem + "-" + std::to_string(next) + kSuffix;
    const std::string file = dir + "/" + name, temp = file + kTemp;
    int fd = -1;
    if (int err = fs.Create(temp, fd)) return failed(temp, err);
    int err = 0;
    for (size_t done = 0; !err && done < png.size();) {
      size_t n = 0;
      err = fs.Write(fd, png.data() + done, png.size() - done, n);
      if (!err && n == 0) err = EIO;
      done += n;
    }
    if (!err) err = fs.Sync(fd);
    const int closed = fs.Close(fd);
    if (!err) err = closed;
    if (err) {
      fs.Remove(temp);
      return failed(temp, err);
    }
    // A second name, which fails on a name taken since the folder was read (another copy of the
    // game): a card is never written over.
    err = fs.Link(temp, file);
    if (err == EPERM || err == ENOSYS || err == EMLINK || err == EOPNOTSUPP) {
      // A file system without links: the name was free a moment ago.
      err = fs.Exists(file) ? EEXIST : fs.Rename(temp, file);
    }
    if (err == EEXIST) {
      fs.Remove(temp);
      continue;
    }
    fs.Remove(temp);
    if (err) return failed(file, err);
    fs.SyncDir(dir);
    last_ = Outcome{true, false, file, name, {}};
    return last_;
  }
  // TRANSLATORS: why a results card was not kept: the folder where every name tried was taken.
  return Fail(Phrase::Of(N_("every name for it in %s is taken"), dir));
}

}  // namespace bg
