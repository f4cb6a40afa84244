<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>MoviePlayerVC</name>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>视频教程无法播放</source>
        <translation>The video tutorial cannot be played</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>视频教程</source>
        <translation>Video tutorial</translation>
    </message>
    <message>
        <source>播放/停止</source>
        <translation>Play / Stop</translation>
    </message>
</context>
<context>
    <name>nvapp::NVPushAndUpdateController</name>
    <message>
        <source>暂无新版</source>
        <translation>No new version</translation>
    </message>
    <message>
        <source>您使用的已经是NuvatGIF最新版啦！</source>
        <translation>You already have the latest version of NuvatGIF!</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>当前网络不稳定，检查失败。请稍后再试。</source>
        <translation>The network is unstable and the check failed. Please try again later.</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>下载</source>
        <translation>Download</translation>
    </message>
    <message>
        <source>ZELK表情</source>
        <translation>ZELK Stickers</translation>
    </message>
    <message>
        <source>海量动态表情，聊天斗图更有趣！</source>
        <translation>Lots of animated stickers to liven up your chats!</translation>
    </message>
    <message>
        <source>免费下载</source>
        <translation>Free download</translation>
    </message>
</context>
<context>
    <name>RecommendAppsVC</name>
    <message>
        <source>精品推荐</source>
        <translation>Recommended</translation>
    </message>
    <message>
        <source>推荐应用的页面在浏览器中打开。</source>
        <translation>The recommended apps open in your browser.</translation>
    </message>
    <message>
        <source>打开推荐页面</source>
        <translation>Open recommendations</translation>
    </message>
    <message>
        <source>暂无推荐内容</source>
        <translation>Nothing to recommend yet</translation>
    </message>
</context>
<context>
    <name>SettingAbout</name>
    <message>
        <source>获取最新版本信息...</source>
        <translation>Getting the latest version information...</translation>
    </message>
    <message>
        <source>检查更新</source>
        <translation>Check for updates</translation>
    </message>
</context>
<context>
    <name>SettingMore</name>
    <message>
        <source>特效GIF</source>
        <translation>Effect GIF</translation>
    </message>
    <message>
        <source>图片尺寸</source>
        <translation>Picture size</translation>
    </message>
    <message>
        <source>小图(160*160)</source>
        <translation>Small (160*160)</translation>
    </message>
    <message>
        <source>大图(220*220)</source>
        <translation>Large (220*220)</translation>
    </message>
    <message>
        <source>拍摄张数</source>
        <translation>Shots per burst</translation>
    </message>
    <message>
        <source>18张</source>
        <translation>18 shots</translation>
    </message>
    <message>
        <source>21张</source>
        <translation>21 shots</translation>
    </message>
    <message>
        <source>24张</source>
        <translation>24 shots</translation>
    </message>
    <message>
        <source>拍摄方式</source>
        <translation>Capture mode</translation>
    </message>
    <message>
        <source>自动</source>
        <translation>Automatic</translation>
    </message>
    <message>
        <source>手动</source>
        <translation>Manual</translation>
    </message>
    <message>
        <source>拍摄总时长(秒)</source>
        <translation>Total time (s)</translation>
    </message>
    <message>
        <source>拍摄总时长</source>
        <translation>Total capture time</translation>
    </message>
    <message>
        <source>手动模式：每点一次拍摄一张</source>
        <translation>Manual mode: one shot per tap</translation>
    </message>
    <message>
        <source>残影设置</source>
        <translation>Ghost image</translation>
    </message>
    <message>
        <source>显示上一张的残影</source>
        <translation>Show a ghost of the last shot</translation>
    </message>
</context>
<context>
    <name>SettingPicSize</name>
    <message>
        <source>魔术GIF</source>
        <translation>Magic GIF</translation>
    </message>
    <message>
        <source>图片尺寸</source>
        <translation>Picture size</translation>
    </message>
    <message>
        <source>小图(150*200)</source>
        <translation>Small (150*200)</translation>
    </message>
    <message>
        <source>大图(180*240)</source>
        <translation>Large (180*240)</translation>
    </message>
    <message>
        <source>拍摄张数</source>
        <translation>Shots per burst</translation>
    </message>
</context>
<context>
    <name>SettingVC</name>
    <message>
        <source>帐号管理</source>
        <translation>Accounts</translation>
    </message>
    <message>
        <source>功能设置</source>
        <translation>Features</translation>
    </message>
    <message>
        <source>其他</source>
        <translation>Other</translation>
    </message>
    <message>
        <source>社区帐号</source>
        <translation>Social accounts</translation>
    </message>
    <message>
        <source>特效GIF</source>
        <translation>Effect GIF</translation>
    </message>
    <message>
        <source>魔术GIF</source>
        <translation>Magic GIF</translation>
    </message>
    <message>
        <source>帮助</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>意见反馈</source>
        <translation>Feedback</translation>
    </message>
    <message>
        <source>检查更新</source>
        <translation>Check for updates</translation>
    </message>
    <message>
        <source>设置</source>
        <translation>Settings</translation>
    </message>
</context>
<context>
    <name>SettingsScreens</name>
    <message>
        <source>新功能上线</source>
        <translation>New features</translation>
    </message>
    <message>
        <source>NuvatGIF 最新消息</source>
        <translation>News from NuvatGIF</translation>
    </message>
    <message>
        <source>魔法GIF支持横屏拍摄</source>
        <translation>Magic GIFs can be shot in landscape</translation>
    </message>
    <message>
        <source>新增十款特效</source>
        <translation>Ten new effects</translation>
    </message>
    <message>
        <source>分享更快更稳定</source>
        <translation>Faster, steadier sharing</translation>
    </message>
    <message>
        <source>去看看</source>
        <translation>Take a look</translation>
    </message>
    <message>
        <source>以后再说</source>
        <translation>Later</translation>
    </message>
</context>
<context>
    <name>SuggestionsMessageViewController</name>
    <message>
        <source>发送建议中</source>
        <translation>Sending your feedback</translation>
    </message>
    <message>
        <source>谢谢您的建议</source>
        <translation>Thank you for your feedback</translation>
    </message>
    <message>
        <source>意见反馈</source>
        <translation>Feedback</translation>
    </message>
    <message>
        <source>发送</source>
        <translation>Send</translation>
    </message>
    <message>
        <source>您的意见或建议</source>
        <translation>Your comments or suggestions</translation>
    </message>
    <message>
        <source>请写下您的意见或建议</source>
        <translation>Write your comments or suggestions here</translation>
    </message>
    <message>
        <source>意见或建议</source>
        <translation>Comments or suggestions</translation>
    </message>
    <message>
        <source>联系方式</source>
        <translation>Contact</translation>
    </message>
    <message>
        <source>QQ、邮箱或电话（选填）</source>
        <translation>QQ, e-mail or phone (optional)</translation>
    </message>
</context>
<context>
    <name>TutorialVC</name>
    <message>
        <source>帮助第%1页，共%2页</source>
        <translation>Help page %1 of %2</translation>
    </message>
    <message>
        <source>帮助</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>视频教程</source>
        <translation>Video tutorial</translation>
    </message>
    <message>
        <source>上一页</source>
        <translation>Previous</translation>
    </message>
    <message>
        <source>页码</source>
        <translation>Page</translation>
    </message>
    <message>
        <source>下一页</source>
        <translation>Next</translation>
    </message>
</context>
<context>
    <name>nvapp::NVAdBannerView</name>
    <message>
        <source>广告</source>
        <translation>Advertisement</translation>
    </message>
</context>
</TS>
