<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>SaveViewController</name>
    <message>
        <source>此GIF图像已被删除!</source>
        <translation>This GIF has been deleted!</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>返回编辑</source>
        <translation>Back to editing</translation>
    </message>
    <message>
        <source>回到首页</source>
        <translation>Home</translation>
    </message>
    <message>
        <source>微信朋友圈</source>
        <translation>WeChat Moments</translation>
    </message>
    <message>
        <source>微信好友</source>
        <translation>WeChat friends</translation>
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
        <source>QQ空间</source>
        <translation>QZone</translation>
    </message>
    <message>
        <source>腾讯微博</source>
        <translation>Tencent Weibo</translation>
    </message>
    <message>
        <source>人人网</source>
        <translation>RenRen</translation>
    </message>
    <message>
        <source>发送邮件</source>
        <translation>Send by e-mail</translation>
    </message>
    <message>
        <source>保存到相册</source>
        <translation>Save to album</translation>
    </message>
    <message>
        <source>在文件夹中查看</source>
        <translation>Find in folder</translation>
    </message>
    <message>
        <source>我的GIF相册</source>
        <translation>My GIF album</translation>
    </message>
    <message>
        <source>推荐应用一</source>
        <translation>Recommended app 1</translation>
    </message>
    <message>
        <source>推荐应用二</source>
        <translation>Recommended app 2</translation>
    </message>
    <message>
        <source>保存与分享</source>
        <translation>Save and share</translation>
    </message>
    <message>
        <source>你也可以制作超炫的GIF图片，赶快尝试一下吧！</source>
        <translation>You can make amazing GIFs too. Give it a try!</translation>
    </message>
    <message>
        <source>NuvatGIF官方网站: </source>
        <translation>NuvatGIF website: </translation>
    </message>
    <message>
        <source>你尚未设置电子邮箱,请先设置后再使用该功能!</source>
        <translation>No e-mail account is set up. Please set one up first to use this feature!</translation>
    </message>
    <message>
        <source>发送邮件失败</source>
        <translation>Sending the e-mail failed</translation>
    </message>
    <message>
        <source>分享 NuvatGIF</source>
        <translation>Sharing NuvatGIF</translation>
    </message>
    <message>
        <source>此功能必须系统为4.1以上</source>
        <translation>This feature needs system version 4.1 or later</translation>
    </message>
    <message>
        <source>已经保存到相册了</source>
        <translation>Already saved to the album</translation>
    </message>
    <message>
        <source>保存到手机相册中</source>
        <translation>Saving to the album</translation>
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
        <source>打开文件管理器 &gt; “%1” &gt; “%2” 可以找到您制作的GIF</source>
        <translation>Open the file manager &gt; “%1” &gt; “%2” to find the GIFs you made</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>好的</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>分享GIF图片</source>
        <translation>Sharing a GIF</translation>
    </message>
    <message>
        <source>来自NuvatGIF</source>
        <translation>From NuvatGIF</translation>
    </message>
</context>
<context>
    <name>StylizeCatalogue</name>
    <message>
        <source>原图</source>
        <translation>Original</translation>
    </message>
    <message>
        <source>LOMO</source>
        <translation>Lomo</translation>
    </message>
    <message>
        <source>淡雅</source>
        <translation>Elegant</translation>
    </message>
    <message>
        <source>黑白</source>
        <translation>Black &amp; white</translation>
    </message>
    <message>
        <source>怀旧</source>
        <translation>Nostalgia</translation>
    </message>
    <message>
        <source>日系</source>
        <translation>Japanese</translation>
    </message>
    <message>
        <source>小清新</source>
        <translation>Fresh</translation>
    </message>
    <message>
        <source>泛黄</source>
        <translation>Yellowed</translation>
    </message>
    <message>
        <source>亮红</source>
        <translation>Bright red</translation>
    </message>
    <message>
        <source>老日系</source>
        <translation>Old Japanese</translation>
    </message>
    <message>
        <source>日系2</source>
        <translation>Japanese 2</translation>
    </message>
    <message>
        <source>阿宝色</source>
        <translation>A-Bao colour</translation>
    </message>
    <message>
        <source>粉嫩系</source>
        <translation>Soft pink</translation>
    </message>
    <message>
        <source>旧时光</source>
        <translation>Old times</translation>
    </message>
    <message>
        <source>蓝调</source>
        <translation>Blue tone</translation>
    </message>
    <message>
        <source>深蓝泪雨</source>
        <translation>Deep blue rain</translation>
    </message>
    <message>
        <source>冰灵</source>
        <translation>Ice</translation>
    </message>
    <message>
        <source>穿越</source>
        <translation>Time travel</translation>
    </message>
    <message>
        <source>镜像</source>
        <translation>Mirror</translation>
    </message>
    <message>
        <source>球面</source>
        <translation>Bulge</translation>
    </message>
    <message>
        <source>水波</source>
        <translation>Ripple</translation>
    </message>
    <message>
        <source>抖动</source>
        <translation>Jitter</translation>
    </message>
    <message>
        <source>时空扭曲</source>
        <translation>Swirl</translation>
    </message>
    <message>
        <source>电视墙</source>
        <translation>TV wall</translation>
    </message>
    <message>
        <source>蓝调2</source>
        <translation>Blue tone 2</translation>
    </message>
    <message>
        <source>旧时光2</source>
        <translation>Old times 2</translation>
    </message>
    <message>
        <source>移轴</source>
        <translation>Tilt-shift</translation>
    </message>
    <message>
        <source>粉红佳人</source>
        <translation>Pink lady</translation>
    </message>
    <message>
        <source>魔法包子</source>
        <translation>Magic glow</translation>
    </message>
    <message>
        <source>童年记忆</source>
        <translation>Childhood</translation>
    </message>
    <message>
        <source>淡雅2</source>
        <translation>Elegant 2</translation>
    </message>
    <message>
        <source>灰度</source>
        <translation>Grey</translation>
    </message>
    <message>
        <source>胶片</source>
        <translation>Film</translation>
    </message>
    <message>
        <source>冰灵2</source>
        <translation>Ice 2</translation>
    </message>
    <message>
        <source>新油画</source>
        <translation>Oil paint</translation>
    </message>
    <message>
        <source>圣诞节</source>
        <translation>Christmas</translation>
    </message>
    <message>
        <source>素描</source>
        <translation>Sketch</translation>
    </message>
    <message>
        <source>LOMO2</source>
        <translation>Lomo 2</translation>
    </message>
    <message>
        <source>胶片2</source>
        <translation>Film 2</translation>
    </message>
    <message>
        <source>复古</source>
        <translation>Retro</translation>
    </message>
    <message>
        <source>亮红2</source>
        <translation>Bright red 2</translation>
    </message>
    <message>
        <source>怀旧2</source>
        <translation>Nostalgia 2</translation>
    </message>
    <message>
        <source>反转色</source>
        <translation>Cross process</translation>
    </message>
    <message>
        <source>淡雅3</source>
        <translation>Elegant 3</translation>
    </message>
    <message>
        <source>卡通</source>
        <translation>Cartoon</translation>
    </message>
    <message>
        <source>日系3</source>
        <translation>Japanese 3</translation>
    </message>
    <message>
        <source>灰度2</source>
        <translation>Grey 2</translation>
    </message>
    <message>
        <source>旧时光3</source>
        <translation>Old times 3</translation>
    </message>
    <message>
        <source>粉嫩系2</source>
        <translation>Soft pink 2</translation>
    </message>
    <message>
        <source>灰度3</source>
        <translation>Grey 3</translation>
    </message>
    <message>
        <source>冰灵3</source>
        <translation>Ice 3</translation>
    </message>
    <message>
        <source>浪漫星光</source>
        <translation>Starlight</translation>
    </message>
    <message>
        <source>画中画</source>
        <translation>Picture in picture</translation>
    </message>
    <message>
        <source>爱心</source>
        <translation>Hearts</translation>
    </message>
    <message>
        <source>雪花</source>
        <translation>Snow</translation>
    </message>
    <message>
        <source>胶片框</source>
        <translation>Film frame</translation>
    </message>
    <message>
        <source>拍立得</source>
        <translation>Instant photo</translation>
    </message>
</context>
<context>
    <name>StylizeViewController</name>
    <message>
        <source>经典</source>
        <translation>Classic</translation>
    </message>
    <message>
        <source>可爱</source>
        <translation>Cute</translation>
    </message>
    <message>
        <source>搞笑</source>
        <translation>Funny</translation>
    </message>
    <message>
        <source>场景</source>
        <translation>Scenes</translation>
    </message>
    <message>
        <source>编辑GIF</source>
        <translation>Edit GIF</translation>
    </message>
    <message>
        <source>完成</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>预览</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>速度</source>
        <translation>Speed</translation>
    </message>
    <message>
        <source>顺序</source>
        <translation>Forward</translation>
    </message>
    <message>
        <source>尺寸</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>GIF尺寸</source>
        <translation>GIF size</translation>
    </message>
    <message>
        <source>效果</source>
        <translation>Effects</translation>
    </message>
    <message>
        <source>倒序</source>
        <translation>Reverse</translation>
    </message>
    <message>
        <source>处理中</source>
        <translation>Processing</translation>
    </message>
    <message>
        <source>正在生成GIF</source>
        <translation>Making the GIF</translation>
    </message>
    <message>
        <source>GIF生成失败：%1</source>
        <translation>The GIF could not be made: %1</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>画质</source>
        <translation>Quality</translation>
    </message>
    <message>
        <source>标准</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>高画质</source>
        <translation>High</translation>
    </message>
    <message>
        <source>GIF画质</source>
        <translation>GIF quality</translation>
    </message>
</context>
</TS>
