<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="zh_CN">
<context>
    <name>NVShareBaseClient</name>
    <message>
        <source>获取地理位置失败,请确认定位功能已打开</source>
        <translation>Could not get your location. Please make sure location services are on.</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>NVShareClientRenRen</name>
    <message>
        <source>抱歉，人人网服务器连接超时，请重试</source>
        <translation>Sorry, the RenRen server timed out. Please try again.</translation>
    </message>
    <message>
        <source>人人网</source>
        <translation>RenRen</translation>
    </message>
    <message>
        <source>应用相册</source>
        <translation>App Album</translation>
    </message>
    <message>
        <source>授权失效，请重新登录</source>
        <translation>Authorization expired. Please log in again.</translation>
    </message>
    <message>
        <source>%1,请登录人人进行解冻处理</source>
        <translation>%1. Please log in to RenRen to unfreeze your account.</translation>
    </message>
    <message>
        <source>分享图片</source>
        <translation>Shared a picture</translation>
    </message>
    <message>
        <source>帐号或密码错误</source>
        <translation>Wrong account or password</translation>
    </message>
    <message>
        <source>帐号已被删除</source>
        <translation>The account has been deleted</translation>
    </message>
    <message>
        <source>发生未知错误！</source>
        <translation>An unknown error occurred!</translation>
    </message>
    <message>
        <source>分享成功</source>
        <translation>Shared successfully</translation>
    </message>
    <message>
        <source>发送失败，请尝试修改图片尺寸或者发布文字，再试试</source>
        <translation>Sending failed. Try changing the picture size or the text, then try again.</translation>
    </message>
    <message>
        <source>指定的相册不存在!</source>
        <translation>The chosen album does not exist!</translation>
    </message>
    <message>
        <source>人人网暂不支持上传</source>
        <translation>RenRen does not support uploading at the moment</translation>
    </message>
</context>
<context>
    <name>NVShareClientSina</name>
    <message>
        <source>抱歉，新浪服务器连接超时，请重试</source>
        <translation>Sorry, the Sina server timed out. Please try again.</translation>
    </message>
    <message>
        <source>服务器错误或超时，请重试</source>
        <translation>Server error or time-out. Please try again.</translation>
    </message>
    <message>
        <source>新浪微博</source>
        <translation>Sina Weibo</translation>
    </message>
    <message>
        <source>服务器错误或超时！</source>
        <translation>Server error or time-out!</translation>
    </message>
    <message>
        <source>分享图片</source>
        <translation>Shared a picture</translation>
    </message>
    <message>
        <source>分享成功</source>
        <translation>Shared successfully</translation>
    </message>
    <message>
        <source>授权失效或已取消，error_code = %1</source>
        <translation>Authorization expired or was revoked, error_code = %1</translation>
    </message>
    <message>
        <source>分享失败，error(%1)</source>
        <translation>Sharing failed, error(%1)</translation>
    </message>
    <message>
        <source>服务器返回错误数据格式。</source>
        <translation>The server returned data in a wrong format.</translation>
    </message>
</context>
<context>
    <name>NVShareToTencentClient</name>
    <message>
        <source>抱歉，腾讯服务器连接超时，请重试</source>
        <translation>Sorry, the Tencent server timed out. Please try again.</translation>
    </message>
    <message>
        <source>腾讯微博</source>
        <translation>Tencent Weibo</translation>
    </message>
    <message>
        <source>QQ空间</source>
        <translation>QZone</translation>
    </message>
    <message>
        <source>QQ帐号</source>
        <translation>QQ Account</translation>
    </message>
    <message>
        <source>贴图相册</source>
        <translation>Pictures Album</translation>
    </message>
    <message>
        <source>获取用户信息名请求失败</source>
        <translation>The request for the user name failed</translation>
    </message>
    <message>
        <source>获取用户信息名请求出错</source>
        <translation>The request for the user name went wrong</translation>
    </message>
    <message>
        <source>服务器返回数据错误</source>
        <translation>The server returned wrong data</translation>
    </message>
    <message>
        <source>获取用户信息失败</source>
        <translation>Could not get the user information</translation>
    </message>
    <message>
        <source>分享失败</source>
        <translation>Sharing failed</translation>
    </message>
    <message>
        <source>分享图片</source>
        <translation>Shared a picture</translation>
    </message>
    <message>
        <source>分享成功</source>
        <translation>Shared successfully</translation>
    </message>
    <message>
        <source>指定的相册不存在</source>
        <translation>The chosen album does not exist</translation>
    </message>
    <message>
        <source>授权失效或已取消</source>
        <translation>Authorization expired or was revoked</translation>
    </message>
    <message>
        <source>授权失效，请重新登录</source>
        <translation>Authorization expired. Please log in again.</translation>
    </message>
    <message>
        <source>IP地址出错</source>
        <translation>Wrong IP address</translation>
    </message>
    <message>
        <source>微博内容超出长度限制或为空，建议缩减要发表内容。</source>
        <translation>The post is too long or empty. Please shorten it.</translation>
    </message>
    <message>
        <source>经度值错误，请仔细检查后重新填写。</source>
        <translation>Wrong longitude. Please check it and fill it in again.</translation>
    </message>
    <message>
        <source>纬度值错误，请仔细检查后重新填写。</source>
        <translation>Wrong latitude. Please check it and fill it in again.</translation>
    </message>
    <message>
        <source>图片大小超出限制或为0，请确认图片是否正确。</source>
        <translation>The picture is too large or empty. Please check the picture.</translation>
    </message>
    <message>
        <source>图片格式错误，目前仅支持gif、jpeg、jpg、png、bmp及ico格式。</source>
        <translation>Wrong picture format. Only gif, jpeg, jpg, png, bmp and ico are supported.</translation>
    </message>
    <message>
        <source>发表太快，被频率限制，请控制发表频率。</source>
        <translation>Posting too fast; the rate limit was hit. Please post less often.</translation>
    </message>
    <message>
        <source>格式错误、用户无效（非微博用户）等，请确定用户是否是微博用户。</source>
        <translation>Wrong format or invalid user (not a Weibo user). Please make sure the user has Weibo.</translation>
    </message>
    <message>
        <source>表示有过多脏话，请认真检查content内容。</source>
        <translation>The text contains too much bad language. Please check the content.</translation>
    </message>
    <message>
        <source>禁止访问，如城市，uin黑名单限制等。</source>
        <translation>Access denied, e.g. by a city or account blacklist.</translation>
    </message>
    <message>
        <source>内容包含垃圾信息：广告，恶意链接、黑名单号码等，请认真检查。</source>
        <translation>The content contains spam: ads, malicious links, blacklisted numbers, etc. Please check it.</translation>
    </message>
    <message>
        <source>源消息审核中。</source>
        <translation>The original message is under review.</translation>
    </message>
    <message>
        <source>重复发表，请不要连续发表重复内容。</source>
        <translation>Duplicate post. Please do not post the same content repeatedly.</translation>
    </message>
    <message>
        <source>未实名认证，用户未进行实名认证，请先进行实名认证。</source>
        <translation>Real-name verification missing. Please verify your real name first.</translation>
    </message>
    <message>
        <source>服务器内部错误导致发表失败，请联系企业QQ（800013811）反馈问题。</source>
        <translation>An internal server error stopped the post. Please report it to business QQ (800013811).</translation>
    </message>
    <message>
        <source>表示好友人数已达到最大值</source>
        <translation>The number of friends has reached the maximum</translation>
    </message>
    <message>
        <source>表示收听对象的听众达到上限。</source>
        <translation>The followed account has reached its follower limit.</translation>
    </message>
    <message>
        <source>添加好友个数为0。</source>
        <translation>No friends were added.</translation>
    </message>
    <message>
        <source>收听列表中，有人在登录用户的黑名单中。</source>
        <translation>Someone in the follow list is on your blacklist.</translation>
    </message>
    <message>
        <source>收听列表中，有人没有开通腾讯微博</source>
        <translation>Someone in the follow list has no Tencent Weibo account</translation>
    </message>
    <message>
        <source>重复发表带图微博，图片及内容均相同，请不要连续发表重复图片和内容。</source>
        <translation>Duplicate picture post with the same picture and text. Please do not repeat pictures and text.</translation>
    </message>
    <message>
        <source>上传图片失败。</source>
        <translation>Uploading the picture failed.</translation>
    </message>
    <message>
        <source>公共uin黑名单限制。</source>
        <translation>Blocked by the public account blacklist.</translation>
    </message>
    <message>
        <source>公共IP黑名单限制。</source>
        <translation>Blocked by the public IP blacklist.</translation>
    </message>
    <message>
        <source>微博黑名单限制。</source>
        <translation>Blocked by the Weibo blacklist.</translation>
    </message>
    <message>
        <source>单uin访问微博过快。</source>
        <translation>This account is accessing Weibo too fast.</translation>
    </message>
    <message>
        <source>分享失败。</source>
        <translation>Sharing failed.</translation>
    </message>
    <message>
        <source>您还没有开通腾讯微博</source>
        <translation>You have not opened a Tencent Weibo account yet</translation>
    </message>
    <message>
        <source>您未进行实名认证，请先进行实名认证。</source>
        <translation>You have not verified your real name. Please verify it first.</translation>
    </message>
    <message>
        <source>NuvatGIF没有此操作的权限。</source>
        <translation>NuvatGIF is not allowed to do this.</translation>
    </message>
</context>
<context>
    <name>SettingAccount</name>
    <message>
        <source>正在获取昵称中...</source>
        <translation>Getting your nickname...</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>帐号管理</source>
        <translation>Accounts</translation>
    </message>
    <message>
        <source>返回</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>QQ帐号</source>
        <translation>QQ Account</translation>
    </message>
    <message>
        <source>其他帐号</source>
        <translation>Other Accounts</translation>
    </message>
    <message>
        <source>登录</source>
        <translation>Log In</translation>
    </message>
    <message>
        <source>登录%1</source>
        <translation>Log in to %1</translation>
    </message>
    <message>
        <source>注销</source>
        <translation>Log Out</translation>
    </message>
    <message>
        <source>注销%1</source>
        <translation>Log out of %1</translation>
    </message>
</context>
<context>
    <name>ShareLoginViewController</name>
    <message>
        <source>授权结果已交给NuvatGIF，请回到NuvatGIF继续。</source>
        <translation>The authorization has been passed to NuvatGIF. Please return to NuvatGIF to continue.</translation>
    </message>
    <message>
        <source>QQ授权</source>
        <translation>QQ Authorization</translation>
    </message>
    <message>
        <source>登录新浪微博</source>
        <translation>Log In to Sina Weibo</translation>
    </message>
    <message>
        <source>登录人人网</source>
        <translation>Log In to RenRen</translation>
    </message>
    <message>
        <source>无法打开授权页面，请检查网络和帐号设置</source>
        <translation>Could not open the authorization page. Please check the network and the account settings.</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>网页加载失败，请重试</source>
        <translation>The page failed to load. Please try again.</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>请在浏览器中完成授权</source>
        <translation>Please complete the authorization in your browser</translation>
    </message>
    <message>
        <source>正在登录</source>
        <translation>Logging in</translation>
    </message>
    <message>
        <source>正在获取用户信息</source>
        <translation>Getting user information</translation>
    </message>
    <message>
        <source>登录成功</source>
        <translation>Logged in</translation>
    </message>
    <message>
        <source>登录失败,请重试</source>
        <translation>Login failed. Please try again.</translation>
    </message>
    <message>
        <source>获取用户信息失败，请重新登录</source>
        <translation>Could not get user information. Please log in again.</translation>
    </message>
    <message>
        <source>正在等待授权</source>
        <translation>Waiting for authorization</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
</TS>
