<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>CameraPicVC</name>
    <message>
        <source>没有找到可用的摄像头。可以选择一个视频文件或照片文件夹当作相机：启动时加上 --camera-source 路径，或在设置 nvgif_camera_source 中填写路径。</source>
        <translation>No camera was found. You can use a video file or a folder of photos as the camera: start the app with --camera-source PATH, or put the path in the setting nvgif_camera_source.</translation>
    </message>
    <message>
        <source>无法打开相机来源“%1”：%2</source>
        <translation>Cannot open the camera source &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>无法启动相机</source>
        <translation>Cannot start the camera</translation>
    </message>
    <message>
        <source>我知道了</source>
        <translation>Got it</translation>
    </message>
    <message>
        <source>%1张</source>
        <translation>%1 shots</translation>
    </message>
    <message>
        <source>暂停</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>拍摄</source>
        <translation>Shoot</translation>
    </message>
    <message>
        <source>正在打开相机…</source>
        <translation>Opening the camera…</translation>
    </message>
    <message>
        <source>拍摄GIF</source>
        <translation>Shoot a GIF</translation>
    </message>
    <message>
        <source>返回</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>设置</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>取景</source>
        <translation>Viewfinder</translation>
    </message>
    <message>
        <source>切换</source>
        <translation>Flip</translation>
    </message>
    <message>
        <source>闪光</source>
        <translation>Torch</translation>
    </message>
    <message>
        <source>进度</source>
        <translation>Progress</translation>
    </message>
    <message>
        <source>自动</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>相册</source>
        <translation>Album</translation>
    </message>
    <message>
        <source>张数</source>
        <translation>Number of shots</translation>
    </message>
    <message>
        <source>拍摄控制</source>
        <translation>Shooting controls</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>完成</source>
        <translation>Done</translation>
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
        <source>拍摄模式</source>
        <translation>Shooting mode</translation>
    </message>
    <message>
        <source>手动</source>
        <translation>Manual</translation>
    </message>
    <message>
        <source>拍摄总时长（秒）</source>
        <translation>Total shooting time (s)</translation>
    </message>
    <message>
        <source>手动模式：每按一次拍摄键拍一张</source>
        <translation>Manual mode: each press of the shoot button takes one picture</translation>
    </message>
    <message>
        <source>闪光开</source>
        <translation>Torch on</translation>
    </message>
    <message>
        <source>编辑</source>
        <translation>Edit</translation>
    </message>
</context>
<context>
    <name>CapturedPicSetVC</name>
    <message>
        <source>选择图片</source>
        <translation>Choose pictures</translation>
    </message>
    <message>
        <source>返回</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>完成</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>已选择</source>
        <translation>Selected</translation>
    </message>
    <message>
        <source>图片</source>
        <translation>Pictures</translation>
    </message>
    <message>
        <source>第%1张</source>
        <translation>Picture %1</translation>
    </message>
    <message>
        <source>请至少选择2张图片</source>
        <translation>Please choose at least 2 pictures</translation>
    </message>
</context>
</TS>
