<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>MagicGifPicSetVC</name>
    <message>
        <source>请至少选择2张图片</source>
        <translation>Please choose at least 2 pictures</translation>
    </message>
    <message>
        <source>选择图片</source>
        <translation>Choose frames</translation>
    </message>
    <message>
        <source>完成</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>第%1张</source>
        <translation>Frame %1</translation>
    </message>
    <message>
        <source>已选张数</source>
        <translation>Frames selected</translation>
    </message>
</context>
<context>
    <name>MagicGifPreviewVC</name>
    <message>
        <source>图片正在生成</source>
        <translation>Preparing pictures</translation>
    </message>
    <message>
        <source>是否放弃当前GIF图像?</source>
        <translation>Discard this GIF?</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>预览</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>下一步</source>
        <translation>Next</translation>
    </message>
    <message>
        <source>连拍预览</source>
        <translation>Burst preview</translation>
    </message>
    <message>
        <source>选择图片</source>
        <translation>Choose frames</translation>
    </message>
</context>
<context>
    <name>MagicGifVC</name>
    <message>
        <source>无法启动相机</source>
        <translation>Cannot start the camera</translation>
    </message>
    <message>
        <source>请为NuvatGIF开放相机权限：手机设置-隐私-相机-NuvatGIF（打开）</source>
        <translation>Please allow NuvatGIF to use the camera: Settings - Privacy - Camera - NuvatGIF (on)</translation>
    </message>
    <message>
        <source>我知道了</source>
        <translation>Got it</translation>
    </message>
    <message>
        <source>教程</source>
        <translation>Tutorial</translation>
    </message>
    <message>
        <source>魔法GIF</source>
        <translation>Magic GIF</translation>
    </message>
    <message>
        <source>完成</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>取景</source>
        <translation>Viewfinder</translation>
    </message>
    <message>
        <source>已拍张数</source>
        <translation>Frames taken</translation>
    </message>
    <message>
        <source>进度</source>
        <translation>Progress</translation>
    </message>
    <message>
        <source>开始</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>暂停</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>翻转</source>
        <translation>Flip</translation>
    </message>
    <message>
        <source>闪光灯</source>
        <translation>Torch</translation>
    </message>
    <message>
        <source>设置</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>小图(150*200)</source>
        <translation>Small (150×200)</translation>
    </message>
    <message>
        <source>大图(180*240)</source>
        <translation>Large (180×240)</translation>
    </message>
    <message>
        <source>图片大小</source>
        <translation>Picture size</translation>
    </message>
    <message>
        <source>%1张</source>
        <translation>%1 frames</translation>
    </message>
    <message>
        <source>拍摄</source>
        <translation>Shooting</translation>
    </message>
</context>
<context>
    <name>MagicStylizeVC</name>
    <message>
        <source>正在生成魔术GIF</source>
        <translation>Making the magic GIF</translation>
    </message>
    <message>
        <source>魔法GIF</source>
        <translation>Magic GIF</translation>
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
        <source>倒序</source>
        <translation>Reverse</translation>
    </message>
    <message>
        <source>效果</source>
        <translation>Effects</translation>
    </message>
    <message>
        <source>魔法</source>
        <translation>Magic</translation>
    </message>
    <message>
        <source>处理中</source>
        <translation>Processing</translation>
    </message>
</context>
<context>
    <name>MaskPickerVC</name>
    <message>
        <source>选择背景</source>
        <translation>Choose still frame</translation>
    </message>
    <message>
        <source>完成</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>背景图</source>
        <translation>Still frame</translation>
    </message>
    <message>
        <source>图片列表</source>
        <translation>Frame strip</translation>
    </message>
    <message>
        <source>第%1张</source>
        <translation>Frame %1</translation>
    </message>
</context>
<context>
    <name>PaintVC</name>
    <message>
        <source>请涂鸦你所想动的区域</source>
        <translation>Paint the area you want to move</translation>
    </message>
    <message>
        <source>无法生成魔法GIF，请重新拍摄</source>
        <translation>Could not make the magic GIF. Please shoot again.</translation>
    </message>
    <message>
        <source>涂鸦</source>
        <translation>Paint</translation>
    </message>
    <message>
        <source>完成</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>涂鸦区域</source>
        <translation>Painting area</translation>
    </message>
    <message>
        <source>画布</source>
        <translation>Canvas</translation>
    </message>
    <message>
        <source>画笔</source>
        <translation>Pen</translation>
    </message>
    <message>
        <source>橡皮擦</source>
        <translation>Eraser</translation>
    </message>
    <message>
        <source>画笔或橡皮擦</source>
        <translation>Pen or eraser</translation>
    </message>
    <message>
        <source>笔的粗细</source>
        <translation>Pen width</translation>
    </message>
    <message>
        <source>更换背景</source>
        <translation>Change still frame</translation>
    </message>
    <message>
        <source>撤销</source>
        <translation>Undo</translation>
    </message>
</context>
</TS>
