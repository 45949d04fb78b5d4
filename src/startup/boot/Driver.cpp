/*
 * Runs the boot as one coroutine, Boot, which Start launches and which waits a frame at a time
 * while requests, downloads and unpacking go on elsewhere. Settings, view and translator are
 * shared statics that Configure fills beforehand. The paths that succeed meet in Finish, which
 * initialises the bundle manager, and its callback creates the object that carries on; the others
 * set the Stopped stage and return. Separately, Update drains a queue through which other threads
 * can run actions on the main thread.
 */
#include "startup/boot/Driver.h"

#include <cstdio>
#include <fstream>
#include <iterator>

#include "platform/engine/AssetStore.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Logger.h"
#include "platform/engine/World.h"
#include "platform/localization/LocalizationManager.h"
#include "platform/log/MainThread.h"
#include "startup/boot/GameStart.h"
#include "startup/boot/HttpGet.h"
#include "startup/boot/VersionFile.h"
#include "startup/bundles/AssetBundleManager.h"
#include "startup/bundles/TrustedBundles.h"
#include "core/DevBuild.h"

namespace boot {

namespace fs = std::filesystem;
using BundleWorks::AssetBundleManager;
using BundleWorks::AssetBundleVersion;

namespace {

// Function-local statics are built on first use, so Configure can fill them before a Driver
// exists, whatever the initialisation order of other files.
BootSettings& Settings() {
    static BootSettings s;
    return s;
}
std::shared_ptr<IBootView>& View() {
    static std::shared_ptr<IBootView> v;
    return v;
}
std::function<std::string(std::string_view)>& Translator() {
    static std::function<std::string(std::string_view)> t;
    return t;
}

std::optional<std::string> ReadText(const fs::path& file) { return engine::ReadWholeFile(file); }

// Gives the number without a unit, in steps of 1024: 5,242,880 bytes become "5.00".
std::string Mb(double bytes) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f", bytes / 1024.0 / 1024.0);
    return buf;
}

// The CDN-address file holds one address; the signature is 128 hex digits and a line break.
constexpr std::size_t kMaxCdnFileBytes = 4096;
constexpr std::size_t kMaxSignatureBytes = 1024;

// The cast truncates, so 0.999 shows as "99%" and "100%" appears only once the progress reaches 1.
std::string Percent(float p) { return std::to_string(static_cast<int>(p * 100.0f)) + "%"; }

// Waits a frame at a time until the request has its reply.
engine::Routine Await(std::future<HttpReply>& f) {
    // A zero wait only polls, so the main thread is not blocked. The future is held by reference
    // and must outlive this routine; Boot keeps it in its own frame.
    co_await engine::WaitUntil{[&f] { return f.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }};
}

}  // namespace

// Has to run before Boot starts: Boot holds a reference to the settings and a plain pointer to the
// view across its waits, so replacing the view in mid-boot would leave that pointer dangling.
void Driver::Configure(BootSettings settings, std::shared_ptr<IBootView> view,
                       std::function<std::string(std::string_view)> translate) {
    Settings() = std::move(settings);
    View() = std::move(view);
    Translator() = std::move(translate);
}

// Without a translator the term itself is the text shown.
std::string Driver::T(std::string_view term) const {
    return Translator() ? Translator()(term) : std::string(term);
}

std::string Driver::AppendUrl(std::string_view url) { return boot::AppendUrl(url); }

fs::path Driver::DataPath() { return Settings().persistentDataPath / "AssetBundles"; }

bool Driver::IsInMainThread() { return engine::MainThread::IsCurrent(); }

// With no live driver, before Awake or after OnDestroy, the action is dropped. Otherwise it runs
// in a later Drain from Update.
void Driver::ExecuteInMainThread(engine::MainThreadQueue::Action action) {
    if (queue_) queue_->Post(std::move(action));
}

// On the main thread the action runs at once, ahead of those already queued, so the order between
// the two routes is not kept.
void Driver::AutoExecuteInMainThread(engine::MainThreadQueue::Action action) {
    if (IsInMainThread()) {
        action();
    } else {
        ExecuteInMainThread(std::move(action));
    }
}

// The error_code overloads keep a missing folder or file from throwing, so this also works on a
// fresh install.
void Driver::OnDeleteAllUpdateBtnClick() {
    const fs::path root = Settings().persistentDataPath;
    std::error_code ec;
    fs::remove_all(root / "AssetBundles", ec);
    fs::remove(root / "Version.txt", ec);
    fs::remove_all(root / "BigMap", ec);
    fs::remove_all(root / "SingleRecord", ec);
}

// Text that does not parse gives -1 as well.
int Driver::GetVersionPath() {
    const std::optional<std::string> text = ReadText(Settings().persistentDataPath / "Version.txt");
    if (!text) return -1;
    const auto v = AssetBundleVersion::Parse(*text);
    return v ? v->minor : -1;
}

void Driver::Awake() {
    instance_ = this;
    queue_ = &executeInMainThreadQueue_;
    // The name must be registered before AssetBundleManagerInit adds the component by that same
    // string.
    engine::ComponentRegistry::Global().Register<GameStart>("GameStart");
    const fs::path versionFile = Settings().persistentDataPath / "Version.txt";
    if (const std::optional<std::string> text = ReadText(versionFile)) {
        const auto v = AssetBundleVersion::Parse(*text);
        // Minor 14 is wiped and 15 is kept. A file that does not parse is left alone here; Boot
        // reports it and stops. Removing Version.txt along with the bundles makes Boot work out
        // the local version from the shipped data.
        if (v && v->minor <= 14) {
            std::error_code ec;
            fs::remove_all(DataPath(), ec);
            engine::Logger::Info(versionFile.string());
            fs::remove(versionFile, ec);
        }
    }
}

void Driver::Start() { StartRoutine(Boot()); }

void Driver::Update() { executeInMainThreadQueue_.Drain(); }

void Driver::OnApplicationQuit() {
    if (fastDownload_) fastDownload_->Close();
    if (decompressZips_) decompressZips_->Close();
}

void Driver::OnDestroy() {
    fastDownload_.reset();
    decompressZips_.reset();
    // Only the current instance clears the statics, so destroying an older driver after a newer
    // one has awoken leaves the newer one's pointers in place.
    if (instance_ == this) {
        instance_ = nullptr;
        queue_ = nullptr;
    }
}

void Driver::Stop(const std::string& status) {
    if (View()) View()->SetStatus(status);
    stage_ = Stage::Stopped;
}

engine::Routine Driver::Boot() {
    BootSettings& s = Settings();
    IBootView* view = View().get();
    co_await engine::WaitFrames{1};
    channelId = s.channelId;
    if (s.language) localization::LocalizationManager::SetCurrentLanguage(*s.language);
    GetWorld().KeepAcrossLoads(GetGameObject().Root());

    // An application upgrade throws away everything downloaded for the old one.
    if (s.preferences && (!s.preferences->HasKey("ApplicationVersion") ||
                          s.preferences->GetString("ApplicationVersion") != s.appVersion)) {
        // A missing key counts as an upgrade, so a first run wipes too. The new version is saved
        // after the wipe, so an interruption between the two repeats the wipe on the next start.
        OnDeleteAllUpdateBtnClick();
        engine::Logger::Info("删除旧版本所有AssetBundle");
        s.preferences->SetString("ApplicationVersion", s.appVersion);
        s.preferences->Save();
    }

    assetBundleUrl = s.cdnUrl;
#if GAME_DEV_BUILD
    if (!s.cdnInputField.empty()) assetBundleUrl = s.cdnInputField;
#endif
    stage_ = Stage::FetchingCdn;
    if (view) view->SetStatus(T("获取服务器版本中"));
    {
        std::future<HttpReply> cdn = HttpGetAsync(AppendUrl(assetBundleUrl), {.maxBytes = kMaxCdnFileBytes});
        co_await Await(cdn);
        const HttpReply reply = cdn.get();
        // This static first holds the address of the CDN-address file, then that file's content.
        // On failure it carries the message instead, which the "http" test below turns into the
        // final status.
        assetBundleUrl = reply.ok ? reply.body : T("获取服务器版本失败");
    }
    engine::Logger::Info(assetBundleUrl);
    if (!assetBundleUrl.starts_with("http")) {
        Stop(assetBundleUrl);
        co_return;
    }

    stage_ = Stage::FetchingVersion;
    VersionUrl = assetBundleUrl + "/" + s.platform + "/Version.txt";
    engine::Logger::Info(VersionUrl);
    // Both requests are started before either is awaited, so they overlap and the wait is about
    // the longer of the two, not their sum.
    std::future<HttpReply> versionReq = HttpGetAsync(AppendUrl(VersionUrl));
    std::future<HttpReply> signatureReq = HttpGetAsync(AppendUrl(VersionUrl + ".sig"), {.maxBytes = kMaxSignatureBytes});
    co_await Await(versionReq);
    co_await Await(signatureReq);
    const HttpReply versionReply = versionReq.get();
    const HttpReply signatureReply = signatureReq.get();
    if (!versionReply.ok) {
        engine::Logger::Error(versionReply.error);
        Stop(T("网络错误"));
        co_return;
    }
    // Nothing of an unsigned or wrongly signed version file is trusted.
    if (!signatureReply.ok || !VerifyVersionSignature(versionReply.body, signatureReply.body, s.contentPublicKey)) {
        engine::Logger::Error(VersionUrl + ": the signature does not verify with the content key; update refused");
        Stop(T("版本文件校验失败"));
        co_return;
    }
    // Parsing comes after the signature check on the same body, so the parser sees only text that
    // the content key has signed.
    ServerVersionFile server;
    try {
        server = ServerVersionFile::Parse(versionReply.body);
    } catch (const VersionFileError& e) {
        engine::Logger::Error(e.what());
        stage_ = Stage::Stopped;
        co_return;
    }
    engine::Logger::Info("服务器版本：" + server.versionText);
    // Scripts and hot patches run only from bundle files this signed file lists.
    BundleWorks::TrustedBundles::Instance().Trust(server.sha256ByPath);

    // The local version.
    AssetBundleVersion local;
    if (const std::optional<std::string> text = ReadText(s.persistentDataPath / "Version.txt")) {
        const auto v = AssetBundleVersion::Parse(*text);
        if (!v) {
            engine::Logger::Error("Version.txt: bad version \"" + *text + "\"");
            stage_ = Stage::Stopped;
            co_return;
        }
        local = *v;
    } else {
        // With no local file the version is pieced together: major from the built-in version,
        // minor from the settings, build from the shipped Version.txt if it parses, else the
        // built-in one.
        local.major = AssetBundleManager::version.major;
        try {
            local.minor = std::stoi(s.pluginsVersion);
        } catch (const std::exception&) {
            // Reached for text that is not a number and for one too large for int, as std::stoi
            // throws on both.
            engine::Logger::Error("PluginsVersion: not a number \"" + s.pluginsVersion + "\"");
            stage_ = Stage::Stopped;
            co_return;
        }
        local.build = AssetBundleManager::version.build;
        if (const std::optional<std::string> packaged = ReadText(s.streamingAssetsPath / "Version.txt")) {
            if (const auto v = AssetBundleVersion::Parse(*packaged)) local.build = v->build;
        }
    }

    // Tested before the build, since builds are comparable only within one major and minor: local
    // 1, 15, 30 against server 1, 16, 2 stops here and downloads nothing.
    if (server.version.major != local.major || server.version.minor != local.minor) {
        Stop(T("客户端版本过旧"));
        co_return;
    }
    if (server.version.build == local.build) {
        co_await Finish(server.version);
        co_return;
    }
    if (server.version.build < local.build) {
        // A lower server build is a server fault: keep what is installed.
        if (view) view->SetStatus(T("服务端Version出错"));
        // Finishes with the local version, so the bundle manager is given the build that is really
        // on disk.
        co_await Finish(local);
        co_return;
    }

    PackagePlan plan;
    try {
        plan = PlanPackages(local, server, assetBundleUrl, s.platform);
    } catch (const VersionFileError& e) {
        engine::Logger::Error(e.what());
        stage_ = Stage::Stopped;
        co_return;
    }
    std::vector<std::string> hashes;
    for (const std::string& rel : plan.relativePaths) {
        // Every package must have a hash before anything is deleted or downloaded. Pushing one per
        // path keeps the hashes in the order of plan.relativePaths.
        const auto it = server.sha256ByPath.find(rel);
        if (it == server.sha256ByPath.end()) {
            engine::Logger::Error(rel + ": the signed version file names no SHA-256 for it; update refused");
            Stop(T("下载出错"));
            co_return;
        }
        hashes.push_back(it->second);
    }

    // D. Download after the player confirms.
    std::error_code ec;
    // Clears archives left by an earlier run. The iterator does not descend, so zips in subfolders
    // stay.
    for (const auto& entry : fs::directory_iterator(s.persistentDataPath, ec)) {
        if (entry.is_regular_file() && entry.path().extension() == ".zip") fs::remove(entry.path(), ec);
    }
    stage_ = Stage::Confirming;
    bool isContinue = false;
    if (view) {
        std::string text = T("消耗流量");
        const std::string mb = Mb(static_cast<double>(plan.totalBytes));
        if (const auto at = text.find("{0}"); at != std::string::npos) {
            // The 3 is the length of "{0}". For 5,242,880 bytes, "Uses {0} MB" becomes "Uses 5.00
            // MB"; a text without the placeholder gets the number appended after a space.
            text.replace(at, 3, mb);
        } else {
            text += " " + mb;
        }
        // The callback writes to a local in Boot's frame, which stays valid while the loop below
        // keeps the coroutine suspended. Without a view nobody could confirm, so the download
        // starts at once.
        view->ShowConfirm(T("提示"), text, T("下载"), [&isContinue, view] {
            isContinue = true;
            view->HideConfirm();
        });
    } else {
        isContinue = true;
    }
    while (!isContinue) co_await engine::WaitFrames{1};

    stage_ = Stage::Downloading;
    if (view) view->SetStatus(T("正在下载更新包"));
    std::vector<std::string> urls;
    for (const std::string& u : plan.urls) {
        urls.push_back(AppendUrl(u));
        engine::Logger::Info(urls.back());
    }
    fastDownload_ = std::make_unique<FastDownload>(plan.totalBytes, urls, s.persistentDataPath, hashes, plan.sizes);
    if (view) view->ShowSlider(true);
    while (!fastDownload_->isDone()) {
        if (view) {
            view->SetProgress(fastDownload_->progress(), Percent(fastDownload_->progress()));
            view->SetBytes(Mb(static_cast<double>(fastDownload_->curReceiveBytes())) + "MB/" +
                           Mb(static_cast<double>(fastDownload_->totalBytes())) + "MB");
        }
        co_await engine::WaitFrames{1};
    }
    if (!fastDownload_->error().empty()) {
        engine::Logger::Error(fastDownload_->error());
        Stop(T("下载出错"));
        co_return;
    }
    if (view) {
        view->SetProgress(1.0f, "100%");
        view->SetBytes(Mb(static_cast<double>(plan.totalBytes)) + "MB/" + Mb(static_cast<double>(plan.totalBytes)) + "MB");
    }
    // The paths are copied out because the reset on the next line destroys the downloader, while
    // unpacking and the later clean-up still need them.
    const std::vector<std::string> files = fastDownload_->downloadFilePathArray();
    fastDownload_.reset();

    // E. Unpack.
    stage_ = Stage::Unpacking;
    if (view) {
        view->SetStatus(T("正在解压资源"));
        view->SetBytes("");
    }
    decompressZips_ = std::make_unique<DecompressZips>(files, s.persistentDataPath);
    while (!decompressZips_->isDone()) {
        if (view) view->SetProgress(decompressZips_->progress(), Percent(decompressZips_->progress()));
        co_await engine::WaitFrames{1};
    }
    // Runs before the error check, so the archives go after a failed unpacking too, and the next
    // start downloads them again.
    for (const std::string& f : files) fs::remove(f, ec);
    if (!decompressZips_->error().empty()) {
        engine::Logger::Error(decompressZips_->error() + " 解压出错");
        Stop(T("解压资源出错"));
        co_return;
    }
    if (view) view->SetProgress(1.0f, "100%");
    decompressZips_.reset();
    // Written only after unpacking has succeeded. Had the boot ended earlier, the old version
    // would still stand and the next start would plan the same update again.
    std::ofstream(s.persistentDataPath / "Version.txt", std::ios::binary | std::ios::trunc) << server.versionText;
    co_await Finish(server.version);
}

// Reached with the server's version when it is already installed or has just been unpacked, and
// with the local one when the server's build is lower.
engine::Routine Driver::Finish(AssetBundleVersion version) {
    stage_ = Stage::Finishing;
    AssetBundleManager::version = version;
    if (View()) {
        View()->HideStatus();
        View()->ShowSlider(false);
    }
    co_await engine::WaitFrames{1};
    AssetBundleManager* manager = AssetBundleManager::Instance();
    if (!manager) {
        engine::Logger::Error("the first scene has no AssetBundleManager");
        stage_ = Stage::Stopped;
        co_return;
    }
    manager->SetPathResolver(BundleWorks::AssetBundlePathResolver(Settings().persistentDataPath, Settings().streamingAssetsPath));
    // The callback captures this, so the driver must still exist when the manager calls it. The
    // HandedOver stage is set there, not when this routine ends.
    manager->Init([this] { AssetBundleManagerInit(); });
}

void Driver::AssetBundleManagerInit() {
    if (View()) {
        View()->DestroyDownloadPanel();
        View()->HideConfirm();
    }
    engine::GameObject& go = GetWorld().CreateObject("GameStart");
    go.AddComponent("GameStart");
    stage_ = Stage::HandedOver;
}

}  // namespace boot
