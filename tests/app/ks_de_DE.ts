<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>KyApp</name>
    <message>
        <source>Creating managers</source>
        <translation>Verwalter werden erstellt</translation>
    </message>
    <message>
        <source>Loading plugins:</source>
        <translation>Erweiterungen werden geladen:</translation>
    </message>
</context>
</TS>
