<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU" sourcelanguage="en">
<context>
    <name>NameLocationControl</name>
    <message><source>Name</source><translation>Имя</translation></message>
    <message><source>Select the variable to reference to</source><translation>Выберите переменную, на которую нужно сослаться</translation></message>
    <message><source>OK</source><translation>OK</translation></message>
    <message><source>Cancel</source><translation>Отмена</translation></message>
</context>
<context>
    <name>ParameterEditBox</name>
    <message><source>Available</source><translation>Доступные</translation></message>
    <message><source>Selected</source><translation>Выбранные</translation></message>
    <message><source>Up</source><translation>Вверх</translation></message>
    <message><source>Down</source><translation>Вниз</translation></message>
    <message><source>Remove</source><translation>Удалить</translation></message>
    <message><source>&gt;&gt;</source><translation>&gt;&gt;</translation></message>
    <message><source>&lt;&lt;</source><translation>&lt;&lt;</translation></message>
</context>
<context>
    <name>ParameterListBox</name>
    <message><source> (absent)</source><translation> (отсутствует)</translation></message>
</context>
</TS>
