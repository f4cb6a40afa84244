<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="zh_CN">
<context>
    <name>LaunchOptions</name>
    <message>
        <source>--screen-height 只能是 480 或 568（收到“%1”）</source>
        <translation>--screen-height must be 480 or 568 (got “%1”)</translation>
    </message>
    <message>
        <source>--zoom 必须是 1 到 4 之间的数（收到“%1”）</source>
        <translation>--zoom must be a number from 1 to 4 (got “%1”)</translation>
    </message>
</context>
<context>
    <name>NVNoticeBanner</name>
    <message>
        <source>问题提示</source>
        <translation>Problem notice</translation>
    </message>
</context>
<context>
    <name>ProblemNotices</name>
    <message>
        <source>出现问题：%1</source>
        <translation>Problem: %1</translation>
    </message>
</context>
</TS>
