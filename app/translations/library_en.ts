<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>GifManagerDetailVC</name>
    <message>
        <source>图片大小: %1</source>
        <translation>Size: %1</translation>
    </message>
    <message>
        <source>删除这张GIF照片?</source>
        <translation>Delete this GIF?</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>保存到iPhone相册</source>
        <translation>Save to the photo album</translation>
    </message>
    <message>
        <source>通过iTunes同步</source>
        <translation>Find it in the library folder</translation>
    </message>
    <message>
        <source>另存为…</source>
        <translation>Save as…</translation>
    </message>
    <message>
        <source>此GIF图像已被删除!</source>
        <translation>This GIF has been deleted!</translation>
    </message>
    <message>
        <source>此功能必须系统为4.1以上</source>
        <translation>This feature needs a newer system.</translation>
    </message>
    <message>
        <source>已经保存到相册了</source>
        <translation>Already saved to the album</translation>
    </message>
    <message>
        <source>保存到手机相册中</source>
        <translation>Saving to the photo album</translation>
    </message>
    <message>
        <source>保存失败</source>
        <translation>Saving failed</translation>
    </message>
    <message>
        <source>保存成功</source>
        <translation>Saved</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>在文件管理器中打开 %1 可以找到您制作的GIF</source>
        <translation>Open %1 in your file manager to find the GIFs you made</translation>
    </message>
    <message>
        <source>好的</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>你尚未设置电子邮箱,请先设置后再使用该功能!</source>
        <translation>No e-mail account is set up yet. Please set one up first.</translation>
    </message>
    <message>
        <source>发送邮件失败</source>
        <translation>Sending the mail failed</translation>
    </message>
    <message>
        <source>分享 NuvatGIF</source>
        <translation>Shared from NuvatGIF</translation>
    </message>
    <message>
        <source>你也可以制作超炫的GIF图片，赶快尝试一下吧！NuvatGIF官方网站: </source>
        <translation>You can make amazing GIFs too, give it a try! NuvatGIF web site: </translation>
    </message>
    <message>
        <source>分享</source>
        <translation>Share</translation>
    </message>
    <message>
        <source>分享GIF图片</source>
        <translation>Sharing a GIF</translation>
    </message>
    <message>
        <source>来自NuvatGIF</source>
        <translation>From NuvatGIF</translation>
    </message>
    <message>
        <source>我的GIF</source>
        <translation>My GIFs</translation>
    </message>
    <message>
        <source>GIF图片</source>
        <translation>GIF picture</translation>
    </message>
    <message>
        <source>上一张</source>
        <translation>Previous</translation>
    </message>
    <message>
        <source>下一张</source>
        <translation>Next</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>邮件</source>
        <translation>Mail</translation>
    </message>
    <message>
        <source>分享到</source>
        <translation>Share to</translation>
    </message>
    <message>
        <source>微信朋友圈</source>
        <translation>WeChat Moments</translation>
    </message>
    <message>
        <source>微信好友</source>
        <translation>WeChat friend</translation>
    </message>
    <message>
        <source>QQ</source>
        <translation>QQ</translation>
    </message>
    <message>
        <source>新浪微博</source>
        <translation>Sina Weibo</translation>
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
        <source>人人网</source>
        <translation>RenRen</translation>
    </message>
    <message>
        <source>GIF %1</source>
        <translation>GIF %1</translation>
    </message>
    <message>
        <source>相册</source>
        <translation>Album</translation>
    </message>
    <message>
        <source>另存为</source>
        <translation>Save as</translation>
    </message>
    <message>
        <source>GIF 图片 (*.gif)</source>
        <translation>GIF pictures (*.gif)</translation>
    </message>
</context>
<context>
    <name>GifManagerVC</name>
    <message>
        <source>GIF相册</source>
        <translation>GIF Album</translation>
    </message>
    <message>
        <source>选择图片</source>
        <translation>Select pictures</translation>
    </message>
    <message>
        <source>删除所有选中的GIF照片?</source>
        <translation>Delete all selected GIFs?</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>已选择 %1 张照片</source>
        <translation>%1 selected</translation>
    </message>
    <message>
        <source>编辑</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>相册中还没有GIF，快去制作一个吧！</source>
        <translation>No GIFs yet. Go and make one!</translation>
    </message>
    <message>
        <source>删除栏</source>
        <translation>Delete bar</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>加载中</source>
        <translation>Loading</translation>
    </message>
    <message>
        <source>GIF %1</source>
        <translation>GIF %1</translation>
    </message>
    <message>
        <source>返回</source>
        <translation>Back</translation>
    </message>
</context>
<context>
    <name>QQAppShare</name>
    <message>
        <source>您的QQ版本过低或没安装QQ，请到App Store下载最新版。</source>
        <translation>QQ is not installed or too old. Please download the latest version.</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>发送失败</source>
        <translation>Sending failed</translation>
    </message>
    <message>
        <source>未安装手Q</source>
        <translation>QQ is not installed</translation>
    </message>
    <message>
        <source>API接口不支持</source>
        <translation>The API is not supported</translation>
    </message>
    <message>
        <source>发送参数错误</source>
        <translation>Invalid send parameters</translation>
    </message>
    <message>
        <source>App未注册</source>
        <translation>The app is not registered</translation>
    </message>
</context>
<context>
    <name>WeChatMomentsShare</name>
    <message>
        <source>上传图片中...</source>
        <translation>Uploading the picture...</translation>
    </message>
    <message>
        <source>上传失败,请重试</source>
        <translation>Upload failed, please try again</translation>
    </message>
</context>
<context>
    <name>WeiXinShare</name>
    <message>
        <source>您的微信版本过低或没安装微信，请到App Store下载最新版。</source>
        <translation>WeChat is not installed or too old. Please download the latest version.</translation>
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
        <source>我用NuvatGIF制作了一个好玩的动图，快来看看吧！</source>
        <translation>I made a fun animated GIF with NuvatGIF, take a look!</translation>
    </message>
</context>
</TS>
