<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU" sourcelanguage="en_US">
<context>
    <name>PlotType</name>
    <message>
        <source>Deviation Chart</source>
        <translation>Диаграмма отклонений</translation>
    </message>
    <message>
        <source>Time Series</source>
        <translation>Временной ряд</translation>
    </message>
    <message>
        <source>XY Chart</source>
        <translation>Диаграмма XY</translation>
    </message>
    <message>
        <source>Table</source>
        <translation>Таблица</translation>
    </message>
    <message>
        <source>Last Value Table</source>
        <translation>Таблица последних значений</translation>
    </message>
    <message>
        <source>Last Value Histogram</source>
        <translation>Гистограмма последних значений</translation>
    </message>
    <message>
        <source>Last Value Statistics</source>
        <translation>Статистика последних значений</translation>
    </message>
    <message>
        <source>Last Values</source>
        <translation>Последние значения</translation>
    </message>
</context>
<context>
    <name>DiagramPanel</name>
    <message>
        <source>Copy</source>
        <translation>Копировать</translation>
    </message>
</context>
</TS>
