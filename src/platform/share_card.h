#pragma once
// A card a player keeps or shares: what it says, painted by the front end as a PNG, and kept as a new
// file in the data folder (never over an earlier card, never half written) or, in the browser, handed
// to the page as a download.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/phrase.h"

namespace bg {

class Engine;
class FileOps;

struct ShareCard {
  static constexpr int kWidth = 1200, kHeight = 630;  // the size link previews show whole
  std::string brand;                // "Bus Missions"
  std::string title;                // "LEVEL 3 COMPLETE"
  int stars = 0, maxStars = 3;      // earned of the most there are
  std::string figure;               // "02:10 left"
  std::vector<std::string> lines;   // the breakdown, one line each; may be empty
  std::string name;                 // the player's, "" for none
};

// Paints the card as the bytes of a PNG file of kWidth x kHeight; false with the reason.
using CardPainter = bool (*)(const ShareCard& card, std::string& png, std::string& error);

// An engine service.
class SavedPictures {
 public:
  explicit SavedPictures(Engine&) {}

  std::string dir;                 // the data folder; "" when the run keeps nothing on disk
  std::shared_ptr<FileOps> ops;    // its file operations (null: the system's)
  CardPainter paint = nullptr;     // null in a build without a front end
  // Set in the browser: the file goes to the page as a download instead of the folder. False with
  // the reason.
  std::function<bool(const std::string& name, const std::string& bytes, std::string& error)> download;

  struct Outcome {
    bool saved = false;       // written to the folder, or handed to the page as a download
    bool downloaded = false;  // the latter
    std::string file;         // the path written (the download's name in the browser)
    std::string name;         // the file's own name: "card-level3-2.png"
    Phrase why;               // why not, for the player
    // What the player reads of it: "Picture saved: card-level3-2.png", "Picture not saved: ..."
    // (empty before anything was asked for).
    Phrase Message() const;
  };
  // Paints the card and keeps it as "card-<stem>-<N>.png", N one more than the highest kept, written
  // under a temporary name and then given its own; the temporary is removed whatever happens.
  Outcome Save(const ShareCard& card, const std::string& stem);
  // The last Save's outcome (nothing saved and no message before the first).
  const Outcome& last() const { return last_; }

 private:
  Outcome Fail(Phrase why);
  Outcome last_;
  int downloads_ = 0;
};

}  // namespace bg
