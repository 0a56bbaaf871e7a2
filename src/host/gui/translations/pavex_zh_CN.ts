<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>MainWindow</name>
    <message>
        <source>&amp;Search</source>
        <translation>搜索(&amp;S)</translation>
    </message>
    <message>
        <source>&amp;Narrow</source>
        <translation>在结果中搜索(&amp;N)</translation>
    </message>
    <message>
        <source>&amp;Fields…</source>
        <translation>检索项目(&amp;F)…</translation>
    </message>
    <message>
        <source>&amp;Add</source>
        <translation>添加(&amp;A)</translation>
    </message>
    <message>
        <source>&amp;Remove</source>
        <translation>移除(&amp;R)</translation>
    </message>
    <message>
        <source>Pavex — %1</source>
        <translation>Pavex — %1</translation>
    </message>
    <message>
        <source>Words to search for, separated by blanks</source>
        <translation>要搜索的词，以空格分隔</translation>
    </message>
    <message>
        <source>The phrase: every word must occur in one field (Ctrl+F)</source>
        <translation>搜索词：每个词都须出现在同一字段中（Ctrl+F）</translation>
    </message>
    <message>
        <source>Keep only the records of these results that contain the phrase</source>
        <translation>只保留这些结果中含有该搜索词的记录</translation>
    </message>
    <message>
        <source>Choose which fields of each system are searched</source>
        <translation>选择每个系统搜索哪些字段</translation>
    </message>
    <message>
        <source>Systems searched</source>
        <translation>搜索的系统</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>文件(&amp;F)</translation>
    </message>
    <message>
        <source>&amp;Export results…</source>
        <translation>导出结果(&amp;E)…</translation>
    </message>
    <message>
        <source>Ctrl+E</source>
        <translation>Ctrl+E</translation>
    </message>
    <message>
        <source>&amp;Close window</source>
        <translation>关闭窗口(&amp;C)</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>退出(&amp;Q)</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>编辑(&amp;E)</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>复制(&amp;C)</translation>
    </message>
    <message>
        <source>Select &amp;all</source>
        <translation>全选(&amp;A)</translation>
    </message>
    <message>
        <source>&amp;Find</source>
        <translation>查找(&amp;F)</translation>
    </message>
    <message>
        <source>Type a phrase and press Search.</source>
        <translation>请输入搜索词，然后按“搜索”。</translation>
    </message>
    <message>
        <source>A search needs a phrase: type the words to look for.</source>
        <translation>搜索需要搜索词：请输入要查找的词。</translation>
    </message>
    <message>
        <source>Narrowing needs a phrase: type the words to keep.</source>
        <translation>在结果中搜索需要搜索词：请输入要保留的词。</translation>
    </message>
    <message>
        <source>%1 in %2 of %3</source>
        <translation>%3中的%2，共%1</translation>
    </message>
    <message numerus="yes">
        <source>%n value(s)</source>
        <translation>
            <numerusform>%n 个值</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n record(s)</source>
        <translation>
            <numerusform>%n 条记录</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n system(s)</source>
        <translation>
            <numerusform>%n 个系统</numerusform>
        </translation>
    </message>
    <message>
        <source>Searching…  %1</source>
        <translation>正在搜索…  %1</translation>
    </message>
    <message>
        <source>Narrowed (%1): %2</source>
        <translation>已在结果中搜索（%1）：%2</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1：%2</translation>
    </message>
    <message>
        <source>⚠ Stopped early — %1</source>
        <translation>⚠ 搜索已提前停止 — %1</translation>
    </message>
    <message>
        <source>The results could not be written to %1: %2</source>
        <translation>无法将结果写入 %1：%2</translation>
    </message>
    <message>
        <source>CSV, for spreadsheets (*.csv)</source>
        <translation>CSV，用于电子表格 (*.csv)</translation>
    </message>
    <message>
        <source>JSON Lines (*.jsonl)</source>
        <translation>JSON Lines (*.jsonl)</translation>
    </message>
    <message>
        <source>Export the results</source>
        <translation>导出结果</translation>
    </message>
    <message>
        <source>Exported to %1</source>
        <translation>已导出到 %1</translation>
    </message>
    <message>
        <source>%1 is registered already.</source>
        <translation>%1 已经注册。</translation>
    </message>
    <message>
        <source>There is no room for %1 among the systems in the dialog.</source>
        <translation>设置窗口中已没有位置容纳 %1。</translation>
    </message>
    <message>
        <source>Pavex</source>
        <translation>Pavex</translation>
    </message>
    <message numerus="yes">
        <source>⚠ Incomplete in %n system(s) — %1</source>
        <translation>
            <numerusform>⚠ %n 个系统的结果不完整 — %1</numerusform>
        </translation>
    </message>
    <message>
        <source>&amp;Open record</source>
        <translation>打开记录(&amp;O)</translation>
    </message>
    <message>
        <source>Ctrl+O</source>
        <translation>Ctrl+O</translation>
    </message>
</context>
<context>
    <name>RecordView</name>
    <message>
        <source>%1 (%2), record %3</source>
        <translation>%1（%2），第 %3 条记录</translation>
    </message>
    <message numerus="yes">
        <source>%n value(s) found in record %1 of %2</source>
        <translation>
            <numerusform>在%2的第 %1 条记录中找到 %n 个值</numerusform>
        </translation>
    </message>
    <message>
        <source>Field</source>
        <translation>字段</translation>
    </message>
    <message>
        <source>Column</source>
        <translation>列名</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>值</translation>
    </message>
</context>
<context>
    <name>ResultsModel</name>
    <message>
        <source>System</source>
        <translation>系统</translation>
    </message>
    <message>
        <source>Record</source>
        <translation>记录</translation>
    </message>
    <message>
        <source>Field</source>
        <translation>字段</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>值</translation>
    </message>
</context>
<context>
    <name>SystemCounts</name>
    <message>
        <source>%1: %2</source>
        <translation>%1：%2</translation>
    </message>
    <message numerus="yes">
        <source>%n record(s)</source>
        <translation>
            <numerusform>%n 条记录</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n value(s)</source>
        <translation>
            <numerusform>%n 个值</numerusform>
        </translation>
    </message>
</context>
</TS>
