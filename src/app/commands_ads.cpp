// Console commands of the ads and analytics: state of every slot, the ad network's behaviour, the
// user's actions on ads, consent, app-state reports and the analytics events.
#include <memory>
#include <sstream>

#include "ads/AdmobManager.h"
#include "ads/AdsController.h"
#include "app/app.h"
#include "app/commands.h"
#include "app/console.h"
#include "platform/app_focus.h"
#include "platform/ads_sdk/ad_network.h"
#include "platform/analytics/analytics_client.h"

namespace bg {

namespace {

using ads_sdk::AdFormat;
using ads_sdk::AdNetwork;

// Settings made by the console are kept and applied again to every new engine (after "restart").
struct AdsSettings {
  // Changes are kept in the order the commands gave them and replayed in that order, so the last
  // one for a field wins. After "set ads banner fill off" and then "fill on" both entries are in
  // the list and a new engine ends with fill on. Entries are never merged or removed.
  std::vector<std::function<void(Engine&)>> changes;
};

// Puts one space between words and none at either end. When from is at or past the end the loop
// does not run and the result is empty, which is how callers notice that no text was given.
std::string Join(const std::vector<std::string>& words, size_t from) {
  std::string out;
  for (size_t i = from; i < words.size(); ++i) out += (i > from ? " " : "") + words[i];
  return out;
}

// Throws instead of returning an empty result, so a handler that gets past this call holds a valid
// format and has not yet changed anything.
AdFormat Format(const std::string& word) {
  auto f = ads_sdk::ParseFormat(word);
  if (!f) throw ConsoleError("unknown ad format '" + word + "' (banner, interstitial, rewarded, rewardedinterstitial, appopen)");
  return *f;
}

// Prefers the manager held by the AdsController and searches the engine's components only when
// there is no controller or it holds none. The lookup is repeated on each call, so no pointer is
// kept from one command to the next.
AdmobManager& Manager(Console& c) {
  AdmobManager* m = AdsController::Instance ? AdsController::Instance->_admobManager.get() : nullptr;
  if (!m) m = c.engine().FindComponent<AdmobManager>();
  if (!m) throw ConsoleError("no ad manager in the game");
  return *m;
}

void PrintAds(Console& c) {
  AdmobManager& m = Manager(c);
  auto& net = c.engine().Service<AdNetwork>();
  // The banner state is spread over parallel arrays that share the slot number, so i must stay
  // below bannerSlots() for all of them.
  for (int i = 0; i < m.bannerSlots(); ++i) {
    auto& view = m._bannerViews[i];
    std::ostringstream line;
    // "object" only says that a view exists, while "visible" needs a view that is both visible and
    // loaded. The null test comes first in that expression, so an empty slot prints false instead
    // of being dereferenced.
    line << "banner " << i << " id=" << m._BannerAdId[i] << " object=" << Console::Bool(view != nullptr)
         << " loaded=" << Console::Bool(m._bannerLoaded[i]) << " showing=" << Console::Bool(m._bannerShowing[i])
         << " held=" << Console::Bool(m._bannerShowingForAllADs[i])
         << " visible=" << Console::Bool(view && view->visible() && view->loaded());
    c.Print(line.str());
  }
  // Prints one line for each id of a format. The two questions come in as member function pointers
  // and are called on m with the slot number, so one lambda serves three formats. The count comes
  // from the id list, so a slot without a loaded ad still gets its line.
  auto slots = [&](const char* name, const std::vector<std::string>& ids, auto has, auto ready) {
    for (int i = 0; i < static_cast<int>(ids.size()); ++i)
      c.Print(std::string(name) + " " + std::to_string(i) + " id=" + ids[i] + " loaded=" + Console::Bool((m.*has)(i)) +
              " ready=" + Console::Bool((m.*ready)(i)));
  };
  slots("interstitial", m.InterstitialAdId, &AdmobManager::HasInterstitial, &AdmobManager::InterstitialReady);
  slots("rewarded", m.RewardedAdId, &AdmobManager::HasRewarded, &AdmobManager::RewardedReady);
  slots("rewardedinterstitial", m.RewardedInterstitialAdId, &AdmobManager::HasRewardedInterstitial,
        &AdmobManager::RewardedInterstitialReady);
  // The comparison is strict, so an ad whose expiry equals Now() is not expired yet. The flag is
  // worked out whether or not an app-open ad is loaded.
  bool expired = m.Now() > m._expireTime;
  c.Print("appopen id=" + m._AppOpenAdId + " loaded=" + Console::Bool(m._appOpenAd != nullptr) +
          " ready=" + Console::Bool(m._appOpenAd && m._appOpenAd->CanShowAd()) + " expired=" + Console::Bool(expired));
  c.Print(std::string("isShowingInterstitial ") + Console::Bool(m.isShowingInterstitial));
  c.Print(std::string("isShowingRewarded ") + Console::Bool(m.isShowingRewarded));
  c.Print(std::string("isShowingRewardedInterstitial ") + Console::Bool(m.isShowingRewardedInterstitial));
  c.Print(std::string("isShowingAppopen ") + Console::Bool(m.isShowingAppopen));
  c.Print(std::string("onscreen ") + (net.onScreen() ? ads_sdk::FormatName(net.onScreen()->format()) : "none"));
  c.Print(std::string("lowRam ") + Console::Bool(m.lowRam));
  // This flag has three states: true, false and, while it holds no value, "absent". It is
  // dereferenced only after the test.
  c.Print(std::string("_isInitialized ") +
          (AdmobManager::_isInitialized ? Console::Bool(*AdmobManager::_isInitialized) : "absent"));
  c.Print("end");
}

}  // namespace

void RegisterAdsCommands(Console& c) {
  // Shared ownership is needed because the engine hook and the command handlers outlive this
  // function and must all see the same list.
  auto settings = std::make_shared<AdsSettings>();
  // Replays the whole list on each engine the app creates from here on. The settings live in the
  // engine's services, so without this a restart would lose them.
  c.app().onEngineCreated.push_back([settings](Engine& e) {
    for (auto& change : settings->changes) change(e);
  });
  // Applies a change now and to every later engine.
  auto apply = [settings](Console& con, std::function<void(Engine&)> change) {
    // The change runs before it is stored, so one that throws here is not replayed on later
    // engines. The move must come last, since it empties the function.
    change(con.engine());
    settings->changes.push_back(std::move(change));
  };

  c.Register({"ads"}, Recorded::No, "ads  (every slot of every format, the on-screen flags, lowRam, _isInitialized; ends with end)",
             [](Console& con, const std::vector<std::string>& args) {
               Console::ExpectArgs(args, 0, 0, "ads");
               PrintAds(con);
             });

  const std::string setAdsUsage =
      "set ads FORMAT fill on|off | set ads FORMAT latency SECONDS | set ads FORMAT loaderror [TEXT] | "
      "set ads FORMAT showfail on|off | set ads reward on|off | set ads close SECONDS|never";
  // Each branch parses and checks its arguments before it calls apply, so a mistyped command
  // leaves both the engine and the stored list as they were. The lambdas capture parsed values by
  // copy, because they run again long after args is gone.
  c.Register({"set", "ads"}, Recorded::Yes, setAdsUsage, [apply, setAdsUsage](Console& con, const std::vector<std::string>& args) {
    if (args.empty()) throw ConsoleError("usage: " + setAdsUsage);
    // "reward" and "close" stand where a format name would, so both must be tested before the word
    // reaches Format.
    if (args[0] == "reward") {
      Console::ExpectArgs(args, 2, 2, "set ads reward on|off");
      bool on = Console::ParseBool(args[1], "reward");
      return apply(con, [on](Engine& e) {
        auto& net = e.Service<AdNetwork>();
        // One switch sets both rewarded formats, so they cannot be given different outcomes from
        // the console.
        net.behaviour(AdFormat::Rewarded).earnReward = on;
        net.behaviour(AdFormat::RewardedInterstitial).earnReward = on;
      });
    }
    if (args[0] == "close") {
      Console::ExpectArgs(args, 2, 2, "set ads close SECONDS|never");
      // The word "never" is stored as -1. A typed negative number is refused on the next line, so
      // "close 2.5" stores 2.5, "close never" stores -1 and "close -1" is an error.
      double s = args[1] == "never" ? -1 : Console::ParseNumber(args[1], "close seconds");
      if (args[1] != "never" && s < 0) throw ConsoleError("close seconds must be 0 or more (or never)");
      return apply(con, [s](Engine& e) {
        auto& net = e.Service<AdNetwork>();
        // Banner is left out, since closing concerns the full-screen formats.
        for (AdFormat f : {AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::RewardedInterstitial, AdFormat::AppOpen})
          net.behaviour(f).closeAfter = s;
      });
    }
    AdFormat f = Format(args[0]);
    // A format alone is not a setting; this check must precede the read of args[1].
    if (args.size() < 2) throw ConsoleError("usage: " + setAdsUsage);
    const std::string& what = args[1];
    if (what == "fill" || what == "showfail") {
      Console::ExpectArgs(args, 3, 3, "set ads FORMAT " + what + " on|off");
      bool on = Console::ParseBool(args[2], what);
      // Both switches share the parsing, and this flag remembers which field to write. Banners
      // accept fill but not showfail.
      bool fill = what == "fill";
      if (!fill && f == AdFormat::Banner) throw ConsoleError("banners have no show failure");
      return apply(con, [f, on, fill](Engine& e) {
        // The conditional below yields the field itself, not a copy, so "fill off" assigns false
        // to b.fill and leaves b.showFail alone.
        auto& b = e.Service<AdNetwork>().behaviour(f);
        (fill ? b.fill : b.showFail) = on;
      });
    }
    if (what == "latency") {
      Console::ExpectArgs(args, 3, 3, "set ads FORMAT latency SECONDS");
      double s = Console::ParseNumber(args[2], "latency");
      if (s < 0) throw ConsoleError("latency must be 0 or more seconds");
      return apply(con, [f, s](Engine& e) { e.Service<AdNetwork>().behaviour(f).latency = s; });
    }
    if (what == "loaderror") {
      // The argument count is not checked here because TEXT may be several words or none. With
      // none, Join returns an empty string and that is what gets stored.
      std::string text = Join(args, 2);
      return apply(con, [f, text](Engine& e) { e.Service<AdNetwork>().behaviour(f).loadError = text; });
    }
    throw ConsoleError("unknown ad setting '" + what + "' (fill, latency, loaderror, showfail)");
  });

  c.Register({"set", "consent"}, Recorded::Yes, "set consent unknown|notrequired|required|obtained | set consent form ok|error TEXT",
             [apply](Console& con, const std::vector<std::string>& args) {
               if (args.empty()) throw ConsoleError("usage: set consent STATUS | set consent form ok|error TEXT");
               // "form" is tested first, as any other first word is read as a consent status.
               if (args[0] == "form") {
                 if (args.size() < 2) throw ConsoleError("usage: set consent form ok|error TEXT");
                 if (args[1] == "ok") {
                   Console::ExpectArgs(args, 2, 2, "set consent form ok");
                   return apply(con, [](Engine& e) { e.Service<AdNetwork>().consent().formError.reset(); });
                 }
                 if (args[1] == "error") {
                   std::string text = Join(args, 2);
                   // Unlike loaderror, this command insists on a text, because "form ok" is the
                   // way to clear the error.
                   if (text.empty()) throw ConsoleError("set consent form error needs the error TEXT");
                   return apply(con, [text](Engine& e) {
                     e.Service<AdNetwork>().consent().formError = ads_sdk::FormError{1, text};
                   });
                 }
                 throw ConsoleError("unknown consent form outcome '" + args[1] + "' (ok, error TEXT)");
               }
               Console::ExpectArgs(args, 1, 1, "set consent STATUS");
               auto status = ads_sdk::ParseConsentStatus(args[0]);
               if (!status)
                 throw ConsoleError("unknown consent status '" + args[0] + "' (unknown, notrequired, required, obtained)");
               // The status is dereferenced while the lambda is built, after the check above, so
               // the stored change carries a plain value.
               apply(con, [s = *status](Engine& e) { e.Service<AdNetwork>().consent().SetStatus(s); });
             });

  c.Register({"set", "analytics", "status"}, Recorded::Yes, "set analytics status N  (0 available, 7 unavailable)",
             [apply](Console& con, const std::vector<std::string>& args) {
               Console::ExpectArgs(args, 1, 1, "set analytics status N");
               int n = Console::ParseInt(args[0], "analytics status");
               // Any whole number from 0 up is cast to the status type, not just the two named in
               // the usage.
               if (n < 0) throw ConsoleError("analytics status must be 0 or more");
               apply(con, [n](Engine& e) {
                 e.Service<analytics::AnalyticsClient>().dependencyStatus = static_cast<analytics::DependencyStatus>(n);
               });
             });

  c.Register({"adclose"}, Recorded::Yes, "adclose  (the user closes the full-screen ad on screen)",
             [](Console& con, const std::vector<std::string>& args) {
               Console::ExpectArgs(args, 0, 0, "adclose");
               // This is an action and not a setting, so it bypasses apply and is not repeated on
               // a new engine. A false result means nothing was there to close, which is reported
               // as an error so that a script notices.
               if (!con.engine().Service<AdNetwork>().CloseFullScreen())
                 throw ConsoleError("no full-screen ad on screen");
             });

  c.Register({"foreground"}, Recorded::No, "foreground  (the app comes back to the foreground)",
             [](Console& con, const std::vector<std::string>& args) {
               Console::ExpectArgs(args, 0, 0, "foreground");
               con.app().Route(input::Focus{true});
             });
  c.Register({"background"}, Recorded::No, "background  (the app goes to the background)",
             [](Console& con, const std::vector<std::string>& args) {
               Console::ExpectArgs(args, 0, 0, "background");
               con.app().Route(input::Focus{false});
             });

  c.Register({"events"}, Recorded::No, "events  (analytics events since the last call, one JSON object a line; ends with end)",
             [](Console& con, const std::vector<std::string>& args) {
               Console::ExpectArgs(args, 0, 0, "events");
               for (auto& e : con.engine().Service<analytics::AnalyticsClient>().TakeNewEvents()) con.Print(e.ToJson());
               con.Print("end");
             });
}

}  // namespace bg
