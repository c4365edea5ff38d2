<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- The English forms of the texts that count something: the source texts
     write a count as %n, and this translation gives its singular and plural. -->
<TS version="2.1" language="en">
<context>
    <name>Feedback</name>
    <message numerus="yes">
        <source>Some files were not added: you can attach up to %n files of at most %1 MB each.</source>
        <comment>Feedback form</comment>
        <translation>
            <numerusform>Some files were not added: you can attach up to %n file of at most %1 MB.</numerusform>
            <numerusform>Some files were not added: you can attach up to %n files of at most %1 MB each.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message numerus="yes">
        <source>%n shortcut(s) cannot be used because another program, often the window manager, already uses them:</source>
        <translation>
            <numerusform>%n shortcut cannot be used because another program, often the window manager, already uses it:</numerusform>
            <numerusform>%n shortcuts cannot be used because another program, often the window manager, already uses them:</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>paneo::AppDelegate</name>
    <message numerus="yes">
        <source>imported %n layout(s) from %1</source>
        <translation>
            <numerusform>imported %n layout from %1</numerusform>
            <numerusform>imported %n layouts from %1</numerusform>
        </translation>
    </message>
</context>
</TS>
