<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU" sourcelanguage="en">
<context>
    <name>PlotEditor</name>
    <message><source>OK</source><translation>OK</translation></message>
    <message><source>Cancel</source><translation>Отмена</translation></message>
    <message><source>Apply</source><translation>Применить</translation></message>
    <message><source>Chart</source><translation>График</translation></message>
    <message><source>Changing the graph...</source><translation>Изменение графика...</translation></message>
</context>
<context>
    <name>ParameterPanelStub</name>
    <message><source>No selected result chart</source><translation>Не выбрана диаграмма результатов</translation></message>
</context>
<context>
    <name>PlotTitleBox</name>
    <message><source>Title</source><translation>Заголовок</translation></message>
</context>
<context>
    <name>PlotTypeBox</name>
    <message><source>Result Type</source><translation>Тип результата</translation></message>
</context>
</TS>
