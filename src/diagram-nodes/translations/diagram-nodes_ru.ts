<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU" sourcelanguage="en_US">
<context>
    <name>ComputationalNode</name>
    <message>
        <source>The variable equation must be defined</source>
        <translation>Уравнение переменной должно быть определено</translation>
    </message>
    <message>
        <source>There is a syntactical error in the variable equation</source>
        <translation>В уравнении переменной есть синтаксическая ошибка</translation>
    </message>
    <message>
        <source>The variable cannot be resolved</source>
        <translation>Переменную невозможно вычислить</translation>
    </message>
    <message>
        <source>The variable has a reference to non-existent variable</source>
        <translation>Переменная ссылается на несуществующую переменную</translation>
    </message>
    <message>
        <source>There are duplicated arguments</source>
        <translation>Есть повторяющиеся аргументы</translation>
    </message>
    <message>
        <source>The variable equation is inconsistent</source>
        <translation>Уравнение переменной не согласовано со связями</translation>
    </message>
</context>
<context>
    <name>VariableModelNode</name>
    <message>
        <source>the variable is not defined</source>
        <translation>переменная не определена</translation>
    </message>
    <message>
        <source>the variable cannot be resolved</source>
        <translation>переменную невозможно вычислить</translation>
    </message>
</context>
</TS>
