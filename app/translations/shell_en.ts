<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>AlertPresenter</name>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>NVPZGifMakerVC</name>
    <message>
        <source>把一组照片，变成会动的图</source>
        <translation>Turn a set of photos into a moving picture</translation>
    </message>
    <message>
        <source>拍摄GIF</source>
        <translation>Shoot a GIF</translation>
    </message>
    <message>
        <source>魔法GIF</source>
        <translation>Magic GIF</translation>
    </message>
    <message>
        <source>我的GIF</source>
        <translation>My GIFs</translation>
    </message>
    <message>
        <source>使用帮助</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>设置</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>精品推荐</source>
        <translation>Featured Apps</translation>
    </message>
    <message>
        <source>连拍一组，一键成图</source>
        <translation>A burst becomes a GIF</translation>
    </message>
    <message>
        <source>只让画面一处动起来</source>
        <translation>Make one spot move</translation>
    </message>
    <message>
        <source>浏览、保存与分享做好的动图</source>
        <translation>Browse, save and share your GIFs</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>&quot;vuRIR&quot; 功能仅支持 iPhone 3GS及以上机型</source>
        <translation>&quot;vuRIR&quot; is only available on iPhone 3GS and later</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>正式版</source>
        <translation>Release</translation>
    </message>
</context>
<context>
    <name>NVSetStateManager</name>
    <message>
        <source>觉得不错,就赏个好评吧!
 我们会努力做的更好!</source>
        <translation>Enjoying NuvatGIF? Please leave us a good review!
We will keep making it better!</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>好的</source>
        <translation>Sure</translation>
    </message>
</context>
<context>
    <name>NetInterface</name>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>当前无网络可以使用，请确保您已经开启GPRS或WIFI</source>
        <translation>No network is available. Please make sure mobile data or Wi-Fi is turned on.</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>PlaceholderScreen</name>
    <message>
        <source>该功能暂未开放，敬请期待</source>
        <translation>This feature is not available yet. Stay tuned!</translation>
    </message>
</context>
<context>
    <name>nvapp::FileCameraSource</name>
    <message>
        <source>文件夹中没有照片</source>
        <translation>There are no photos in the folder</translation>
    </message>
    <message>
        <source>找不到视频文件</source>
        <translation>The video file cannot be found</translation>
    </message>
</context>
<context>
    <name>nvapp::NVMessageAlert</name>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>nvapp::NVNavBar</name>
    <message>
        <source>返回</source>
        <translation>Back</translation>
    </message>
</context>
<context>
    <name>nvapp::NVProgressHud</name>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>nvapp::PhotoPickerDialog</name>
    <message>
        <source>选择照片</source>
        <translation>Choose Photos</translation>
    </message>
    <message>
        <source>照片</source>
        <translation>Photos</translation>
    </message>
    <message>
        <source>其他文件夹…</source>
        <translation>Other Folder…</translation>
    </message>
    <message>
        <source>选择文件夹</source>
        <translation>Choose a Folder</translation>
    </message>
    <message>
        <source>图片和视频 (%1)</source>
        <translation>Pictures and videos (%1)</translation>
    </message>
    <message>
        <source>完成</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>已选 %1 / %2 张</source>
        <translation>%1 of %2 chosen</translation>
    </message>
    <message>
        <source>最多只能选择%1张照片哦</source>
        <translation>You can choose at most %1 photos</translation>
    </message>
</context>
<context>
    <name>nvapp::QtCameraSource</name>
    <message>
        <source>没有可用的摄像头</source>
        <translation>No camera is available</translation>
    </message>
</context>
<context>
    <name>nvapp::QtMediaPlayer</name>
    <message>
        <source>找不到视频文件</source>
        <translation>The video file cannot be found</translation>
    </message>
</context>
<context>
    <name>nvapp::XdgMailComposer</name>
    <message>
        <source>找不到要发送的GIF文件</source>
        <translation>The GIF file to send cannot be found</translation>
    </message>
    <message>
        <source>没有可用的邮件程序，请先安装并设置邮件客户端</source>
        <translation>No mail program is available. Please install and set up a mail client first.</translation>
    </message>
    <message>
        <source>无法启动邮件程序</source>
        <translation>The mail program could not be started</translation>
    </message>
    <message>
        <source>无法打开邮件程序</source>
        <translation>The mail program could not be opened</translation>
    </message>
</context>
</TS>
