<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>FaceViewVC</name>
    <message>
        <source>表情</source>
        <translation>Emoticons</translation>
    </message>
    <message>
        <source>表情列表</source>
        <translation>Emoticon list</translation>
    </message>
    <message>
        <source>表情页</source>
        <translation>Emoticon pages</translation>
    </message>
</context>
<context>
    <name>nvapp::ShareAlbumsViewController</name>
    <message>
        <source>应用相册</source>
        <translation>App album</translation>
    </message>
    <message>
        <source>贴图相册</source>
        <translation>Sticker album</translation>
    </message>
    <message>
        <source>获取相册列表中...</source>
        <translation>Loading albums...</translation>
    </message>
    <message>
        <source>获取相册失败</source>
        <translation>Could not load the albums</translation>
    </message>
    <message>
        <source>授权失效，请重新登录</source>
        <translation>Authorization expired, please log in again</translation>
    </message>
    <message>
        <source>正在获取个人信息</source>
        <translation>Getting your profile</translation>
    </message>
    <message>
        <source>获取个人信息失败</source>
        <translation>Could not get your profile</translation>
    </message>
    <message>
        <source>选择相册</source>
        <translation>Choose album</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>相册列表</source>
        <translation>Albums</translation>
    </message>
</context>
<context>
    <name>nvapp::ShareViewController</name>
    <message>
        <source>分享</source>
        <translation>Share</translation>
    </message>
    <message>
        <source>收起键盘</source>
        <translation>Hide keyboard</translation>
    </message>
    <message>
        <source>分享到</source>
        <translation>Share to</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>发送</source>
        <translation>Send</translation>
    </message>
    <message>
        <source>选择相册</source>
        <translation>Choose album</translation>
    </message>
    <message>
        <source>分享内容</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>说点什么吧...</source>
        <translation>Say something...</translation>
    </message>
    <message>
        <source>GIF缩略图</source>
        <translation>GIF thumbnail</translation>
    </message>
    <message>
        <source>上传进度</source>
        <translation>Upload progress</translation>
    </message>
    <message>
        <source>正在定位...</source>
        <translation>Locating...</translation>
    </message>
    <message>
        <source>已添加位置</source>
        <translation>Location added</translation>
    </message>
    <message>
        <source>位置</source>
        <translation>Location</translation>
    </message>
    <message>
        <source>相册：%1</source>
        <translation>Album: %1</translation>
    </message>
    <message>
        <source>活动</source>
        <translation>Event</translation>
    </message>
    <message>
        <source>分享到%1</source>
        <translation>Share to %1</translation>
    </message>
    <message>
        <source>发送失败</source>
        <translation>Sending failed</translation>
    </message>
    <message>
        <source>消息文字不可以超过140个字</source>
        <translation>The message may not be longer than 140 characters</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>图片正在上传中...</source>
        <translation>Uploading the picture...</translation>
    </message>
    <message>
        <source>分享成功</source>
        <translation>Shared</translation>
    </message>
    <message>
        <source>关注</source>
        <translation>Follow</translation>
    </message>
    <message>
        <source>发送成功!是否关注NuvatGIF官方微博,及时获取最新软件资讯.</source>
        <translation>Sent! Follow NuvatGIF&apos;s official Weibo account to hear about updates first?</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>授权失效，请重新登录</source>
        <translation>Authorization expired, please log in again</translation>
    </message>
    <message>
        <source>参加NuvatGIF大赛，10W奖品天天送！我们每天会抽取五名幸运得奖用户哦。(只要@NuvatGIF大赛 即可)</source>
        <translation>Join the NuvatGIF contest: prizes worth 100,000 every day! Five lucky winners are drawn daily. (Just mention the contest account)</translation>
    </message>
    <message>
        <source>正在获取昵称中...</source>
        <translation>Getting your nickname...</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>@提到</source>
        <translation>@Mention</translation>
    </message>
    <message>
        <source>#话题</source>
        <translation>#Topic</translation>
    </message>
    <message>
        <source>表情</source>
        <translation>Emoticons</translation>
    </message>
</context>
<context>
    <name>nvapp::SinaFriendListViewController</name>
    <message>
        <source>授权失效，请重新登录</source>
        <translation>Authorization expired, please log in again</translation>
    </message>
    <message>
        <source>正在获取个人信息</source>
        <translation>Getting your profile</translation>
    </message>
    <message>
        <source>提到的人</source>
        <translation>Mention</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>搜索昵称</source>
        <translation>Search nicknames</translation>
    </message>
    <message>
        <source>昵称列表</source>
        <translation>Nicknames</translation>
    </message>
    <message>
        <source>正在刷新...</source>
        <translation>Refreshing...</translation>
    </message>
</context>
</TS>
