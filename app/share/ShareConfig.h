#pragma once
// Settings that connect the share clients to the networks. Every API host and every registered
// application credential is a setting; none is built into the program. With a host or a
// credential unset, the client sends nothing and reports its usual failure.

namespace nvapp::shareconfig {

// Sina Weibo
inline constexpr const char* kSinaApiHost = "nvgif_sina_api_host";            // "https://api.weibo.com/"
inline constexpr const char* kSinaAppKey = "nvgif_sina_appkey";               // also the callback scheme
inline constexpr const char* kSinaAppSecret = "nvgif_sina_app_secret";
inline constexpr const char* kSinaRedirectUrl = "nvgif_sina_redirect_url";
inline constexpr const char* kSinaOfficialUid = "nvgif_sina_official_uid";    // the maker's Weibo account

// RenRen
inline constexpr const char* kRenRenGraphHost = "nvgif_renren_graph_host";    // OAuth and session keys
inline constexpr const char* kRenRenApiHost = "nvgif_renren_api_host";        // "restserver.do" calls
inline constexpr const char* kRenRenAppId = "nvgif_renren_app_id";
inline constexpr const char* kRenRenApiKey = "nvgif_renren_api_key";
inline constexpr const char* kRenRenSecret = "nvgif_renren_secret";
inline constexpr const char* kRenRenRedirectUrl = "nvgif_renren_redirect_url";

// QQ Connect (QZone and Tencent Weibo)
inline constexpr const char* kTencentApiHost = "nvgif_tencent_api_host";      // "https://graph.qq.com/"
inline constexpr const char* kTencentAppId = "nvgif_tencent_appid";
inline constexpr const char* kTencentRedirectUrl = "nvgif_tencent_redirect_url";
inline constexpr const char* kClientAddressHost = "nvgif_clientip_host";      // the maker's "1/getIP.php"

// The location stand-in: "latitude,longitude" in degrees; unset means no fix is available.
inline constexpr const char* kLocation = "nvgif_location";
// false keeps credentials in the private file of the app home instead of the system keyring.
inline constexpr const char* kUseKeyring = "nvgif_use_keyring";

}  // namespace nvapp::shareconfig
