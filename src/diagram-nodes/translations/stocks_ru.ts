<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU" sourcelanguage="en_US">
<context>
    <name>StockModelErrorConvert</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Only one outflow is expected</source>
        <translation>Ожидается только один отток</translation>
    </message>
    <message>
        <source>Only one overflow is expected</source>
        <translation>Ожидается только один перелив</translation>
    </message>
    <message>
        <source>Only one leakage flow is expected</source>
        <translation>Ожидается только одна утечка</translation>
    </message>
    <message>
        <source>One of the outflows is not defined</source>
        <translation>Один из оттоков не определён</translation>
    </message>
    <message>
        <source>One of the outflows is underdefined</source>
        <translation>Один из оттоков определён не полностью</translation>
    </message>
    <message>
        <source>The stock element is not defined</source>
        <translation>Элемент накопителя не определён</translation>
    </message>
    <message>
        <source>The stock element of this type is not supported</source>
        <translation>Элемент накопителя этого типа не поддерживается</translation>
    </message>
    <message>
        <source>Some error has happened</source>
        <translation>Произошла ошибка</translation>
    </message>
</context>
</TS>
