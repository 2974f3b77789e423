/*
 * Plays the part of a publisher SDK on the local machine: adverts are timers, remote values come
 * from a settings file, and analytics go to a file as one JSON object per line. Tick drives
 * everything that takes time, with unscaled seconds, since an advert pauses the game's own time.
 * Begin and Finish bracket an advert and switch the pause, the audio request and the video
 * readiness together. One advert at most is on show, because both readiness checks require _advert
 * to be empty.
 */
#include "game/platform/local_publisher_sdk.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <iterator>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/data/json_field_reader.h"
#include "engine/data/json_text.h"
#include "engine/data/load_error.h"

namespace wirecity {

namespace {

// A missing key leaves the default in place, while a value of the wrong type throws with the JSON
// pointer of the field. Floats take their own branch through engine::ReadFloat, which reports
// failure by its result instead of an exception.
template <class T>
void ReadField(const nlohmann::json& doc, const std::string& file, const char* name, T& into, const char* expected) {
    auto it = doc.find(name);
    if (it == doc.end()) return;
    if constexpr (std::is_same_v<T, float>) {
        if (!engine::ReadFloat(*it, into)) throw engine::LoadError(file, std::string("/") + name, expected);
        return;
    }
    try {
        into = it->get<T>();
    } catch (const nlohmann::json::exception&) {
        throw engine::LoadError(file, std::string("/") + name, expected);
    }
}

// The ordered object writes the parameters in the order they were given. A key given twice keeps
// its first place and takes the last value.
nlohmann::ordered_json ToJson(const AnalyticsParameters& parameters) {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (const auto& parameter : parameters) {
        const std::string& key = parameter.first;
        std::visit([&](const auto& v) { out[key] = v; }, parameter.second);
    }
    return out;
}

}  // namespace

LocalPublisherSettings LocalPublisherSettings::Read(const std::filesystem::path& file) {
    const std::string name = file.string();
    std::error_code error;
    std::ifstream in(file, std::ios::binary);
    // The error_code overload keeps a failed file lookup from throwing a filesystem_error, so the
    // caller gets a LoadError instead. The stream alone is not enough of a test, as some platforms
    // open a directory without complaint.
    if (!std::filesystem::is_regular_file(file, error) || !in) throw engine::LoadError(name, "", "a readable settings file");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const nlohmann::json doc = engine::ParseJsonText(text, name);
    if (!doc.is_object()) throw engine::LoadError(name, "", "a JSON object");

    static const char* const known[] = {"rewardedVideoReady", "interstitialReady", "rewardedVideoSeconds",
                                        "interstitialSeconds", "remoteValues", "remoteFetchDelaySeconds",
                                        "offerPrivacySettings"};
    // A misspelt key fails here instead of silently leaving its default. A new setting therefore
    // has to be added to this list as well as to the reads below.
    for (const auto& item : doc.items()) {
        bool isKnown = false;
        for (const char* k : known) isKnown = isKnown || item.key() == k;
        if (!isKnown) throw engine::LoadError(name, "/" + item.key(), "a known setting");
    }

    LocalPublisherSettings s;
    ReadField(doc, name, "rewardedVideoReady", s.rewardedVideoReady, "true or false");
    ReadField(doc, name, "interstitialReady", s.interstitialReady, "true or false");
    ReadField(doc, name, "rewardedVideoSeconds", s.rewardedVideoSeconds, "a number of seconds");
    ReadField(doc, name, "interstitialSeconds", s.interstitialSeconds, "a number of seconds");
    ReadField(doc, name, "remoteFetchDelaySeconds", s.remoteFetchDelaySeconds, "a number of seconds");
    ReadField(doc, name, "offerPrivacySettings", s.offerPrivacySettings, "true or false");
    // Without the key, remoteValues keeps its default; an empty object replaces it with an empty
    // map.
    if (auto it = doc.find("remoteValues"); it != doc.end()) {
        if (!it->is_object()) throw engine::LoadError(name, "/remoteValues", "an object of texts");
        std::map<std::string, std::string, std::less<>> values;
        for (const auto& item : it->items()) {
            if (!item.value().is_string()) {
                throw engine::LoadError(name, "/remoteValues/" + item.key(), "a text");
            }
            values[item.key()] = item.value().get<std::string>();
        }
        s.remoteValues = std::move(values);
    }
    // Zero is allowed: such an advert ends on the next Tick.
    for (float seconds : {s.rewardedVideoSeconds, s.interstitialSeconds, s.remoteFetchDelaySeconds}) {
        if (seconds < 0.0f) throw engine::LoadError(name, "", "durations of zero seconds or more");
    }
    return s;
}

LocalPublisherSdk::LocalPublisherSdk(LocalPublisherSettings settings, const std::filesystem::path& profileFolder)
    : _settings(std::move(settings)), _analyticsFile(profileFolder / "analytics.jsonl") {}

LocalPublisherSdk::~LocalPublisherSdk() {
    if (_analyticsFd >= 0) ::close(_analyticsFd);
    // An advert still on show would otherwise leave the game's time paused for good. Its callback
    // is not run.
    if (_advert) engine::Time::paused = false;
}

bool LocalPublisherSdk::IsRewardedVideoReady() const { return _settings.rewardedVideoReady && !_advert; }

bool LocalPublisherSdk::IsInterstitialReady() const { return _settings.interstitialReady && !_advert; }

void LocalPublisherSdk::Begin(Advert advert) {
    engine::Log::Info(std::string("PublisherSdk: showing house ") + (advert.rewarded ? "rewarded video" : "interstitial") +
              " at " + advert.location);
    // Taken before _advert is set, because setting it makes the video unready. With
    // rewardedVideoReady on, the answer goes from true to false and the change is raised.
    const bool rewardedWasReady = IsRewardedVideoReady();
    _advert = std::move(advert);
    engine::Time::paused = true;  // the advert takes the screen, as on a phone
    PauseGameAudioRequested.Raise(true);
    RaiseRewardedReadinessChange(rewardedWasReady);
}

void LocalPublisherSdk::RaiseRewardedReadinessChange(bool wasReady) {
    const bool ready = IsRewardedVideoReady();
    if (ready == wasReady) return;
    // Marks the state as announced, so the first Tick does not repeat it.
    _readinessAnnounced = true;
    RewardedVideoAvailabilityChanged.Raise(ready);
}

// When no video is ready, the callback runs with false before this method returns. Otherwise it is
// kept in the advert until Finish.
void LocalPublisherSdk::ShowRewardedVideo(std::string_view location, std::function<void(bool)> onClosed) {
    if (!IsRewardedVideoReady()) {
        if (onClosed) onClosed(false);
        return;
    }
    const float length = _settings.rewardedVideoSeconds;
    Begin(Advert{true, length, length, std::string(location), std::move(onClosed), {}});
}

void LocalPublisherSdk::ShowInterstitial(std::string_view location, std::function<void()> onClosed) {
    // Unlike a rewarded video, a refused interstitial throws and its callback is not run, so
    // callers have to ask IsInterstitialReady first.
    if (!IsInterstitialReady()) throw PublisherSdkError{"no interstitial is ready for " + std::string(location)};
    const float length = _settings.interstitialSeconds;
    Begin(Advert{false, length, length, std::string(location), {}, std::move(onClosed)});
}

void LocalPublisherSdk::Tick(float unscaledSeconds) {
    _clock += unscaledSeconds;
    // The fetch answers even without remote values, so the loader need not wait out its timeout.
    if (!_remoteFetched && _clock >= _settings.remoteFetchDelaySeconds) {
        // Set before the event is raised, so that handlers can already read values through
        // GetRemoteString.
        _remoteFetched = true;
        RemoteConfigFetched.Raise(true);
    }
    // Screens that offer videos learn on the first frame that one is ready from the start.
    if (!_readinessAnnounced) {
        _readinessAnnounced = true;
        if (IsRewardedVideoReady()) RewardedVideoAvailabilityChanged.Raise(true);
    }
    if (_advert) {
        _advert->remaining -= unscaledSeconds;
        if (_advert->remaining <= 0.0f) Finish(true);
    }
}

// The advert is moved out and cleared before anyone is told, so handlers and callbacks find the
// time running again, and a callback may show the next advert at once. The callback comes last,
// after the audio and readiness events.
void LocalPublisherSdk::Finish(bool earned) {
    Advert finished = std::move(*_advert);
    _advert.reset();
    engine::Time::paused = false;
    engine::Log::Info(std::string("PublisherSdk: house ") + (finished.rewarded ? "rewarded video" : "interstitial") +
                      " at " + finished.location + (earned ? " ran to its end" : " closed early"));
    PauseGameAudioRequested.Raise(false);
    // No video counts as ready while an advert is on show, hence the false. The event goes out
    // only if the settings offer videos.
    RaiseRewardedReadinessChange(false);
    if (finished.rewarded && finished.onRewardedClosed) finished.onRewardedClosed(earned);
    if (!finished.rewarded && finished.onInterstitialClosed) finished.onInterstitialClosed();
}

std::optional<LocalPublisherSdk::AdvertOnShow> LocalPublisherSdk::advertOnShow() const {
    if (!_advert) return std::nullopt;
    return AdvertOnShow{_advert->rewarded, _advert->location, _advert->length, std::max(_advert->remaining, 0.0f)};
}

void LocalPublisherSdk::CloseAdvert() {
    // Closing before the time is up gives no reward. An advert of zero seconds counts as earned
    // even before its first Tick.
    if (_advert) Finish(_advert->remaining <= 0.0f);
}

void LocalPublisherSdk::ShowBanner() {
    if (!_bannerShown) engine::Log::Info("PublisherSdk: banner shown");
    _bannerShown = true;
}

// An empty text is the answer before the fetch, without remote values and for an unknown key
// alike, so callers cannot tell these cases apart.
std::string LocalPublisherSdk::GetRemoteString(std::string_view key) const {
    if (!_remoteFetched || !_settings.remoteValues) return {};
    auto it = _settings.remoteValues->find(key);
    return it == _settings.remoteValues->end() ? std::string() : it->second;
}

void LocalPublisherSdk::Report(std::string_view kind, std::string_view name, const AnalyticsParameters& parameters,
                               std::optional<int> missionNumber) {
    // Widened to double before rounding, so the file shows 12.346 for a clock of 12.3456 and not
    // the longer digits of the nearest float.
    const double seconds = std::round(static_cast<double>(_clock) * 1000.0) / 1000.0;  // to the millisecond
    nlohmann::ordered_json line = {{"time", seconds}, {"kind", kind}};
    if (!name.empty()) line["name"] = name;
    if (missionNumber) line["mission"] = *missionNumber;
    line["parameters"] = ToJson(parameters);
    AppendLine(line.dump() + '\n');
}

// Opens the file on the first line and keeps it open. After a failure each new line tries again,
// while _analyticsFailed limits the warning to one per outage.
void LocalPublisherSdk::AppendLine(const std::string& line) {
    if (_analyticsFd < 0) {
        _analyticsFd = ::open(_analyticsFile.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
        if (_analyticsFd < 0) {
            if (!_analyticsFailed) {
                engine::Log::Warning("PublisherSdk: cannot append to " + _analyticsFile.string() + " (" + std::strerror(errno) +
                                     "); analytics reports are dropped until it can be written");
            }
            _analyticsFailed = true;
            return;
        }
    }
    // One write of the whole line: with O_APPEND it lands whole or not at all, and fdatasync
    // puts it on the disk before the game goes on.
    const ssize_t written = ::write(_analyticsFd, line.data(), line.size());
    // A short write counts as a failure too. The descriptor is then closed and reset, so that the
    // next line opens the file afresh.
    if (written != static_cast<ssize_t>(line.size()) || ::fdatasync(_analyticsFd) != 0) {
        if (!_analyticsFailed) {
            engine::Log::Warning("PublisherSdk: cannot append to " + _analyticsFile.string() + " (" +
                                 std::strerror(errno) + "); analytics reports are dropped until it can be written");
        }
        _analyticsFailed = true;
        ::close(_analyticsFd);
        _analyticsFd = -1;
        return;
    }
    // Logged once per recovery, since the flag is cleared right after.
    if (_analyticsFailed) engine::Log::Info("PublisherSdk: analytics reports are written again to " + _analyticsFile.string());
    _analyticsFailed = false;
}

// The unnamed arguments, the leading number and the two flags, are not written to the file.
void LocalPublisherSdk::LogAnalyticsEvent(int, std::string_view eventName, const AnalyticsParameters& parameters,
                                          bool, bool) {
    Report("event", eventName, parameters);
}

void LocalPublisherSdk::ReportMissionStarted(int missionNumber, const AnalyticsParameters& parameters) {
    Report("missionStarted", "", parameters, missionNumber);
}

void LocalPublisherSdk::ReportMissionCompleted(const AnalyticsParameters& parameters) {
    Report("missionCompleted", "", parameters);
}

void LocalPublisherSdk::ReportMissionFailed(const AnalyticsParameters& parameters) {
    Report("missionFailed", "", parameters);
}

// Only notes that the prompt is open; the answer arrives through CloseRatePrompt.
void LocalPublisherSdk::ShowRateUsPopup() {
    engine::Log::Info("PublisherSdk: rate-us prompt offered");
    _ratePromptOpen = true;
}

void LocalPublisherSdk::CloseRatePrompt(bool rated) {
    // An answer without an open prompt, such as a second one, is ignored.
    if (!_ratePromptOpen) return;
    _ratePromptOpen = false;
    engine::Log::Info(rated ? "PublisherSdk: rate-us prompt answered: rate" : "PublisherSdk: rate-us prompt answered: later");
}

void LocalPublisherSdk::OpenPrivacySettings() { engine::Log::Info("PublisherSdk: privacy settings opened"); }

}  // namespace wirecity
