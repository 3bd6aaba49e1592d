<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU" sourcelanguage="en">
<context>
    <name>Overlays</name>
    <message><source>OK</source><translation>OK</translation></message>
    <message><source>Yes</source><translation>Да</translation></message>
    <message><source>No</source><translation>Нет</translation></message>
    <message><source>Cancel</source><translation>Отмена</translation></message>
</context>
<context>
    <name>SelectParameterControl</name>
    <message><source>Initial Conditions</source><translation>Начальные условия</translation></message>
    <message><source>starttime = </source><translation>starttime = </translation></message>
    <message><source>stoptime = </source><translation>stoptime = </translation></message>
    <message><source>dt = </source><translation>dt = </translation></message>
    <message><source>Integration Method</source><translation>Метод интегрирования</translation></message>
    <message><source>Euler&apos;s Method</source><translation>Метод Эйлера</translation></message>
    <message><source>2nd Order Runge-Kutta</source><translation>Метод Рунге-Кутты 2-го порядка</translation></message>
    <message><source>4th Order Runge-Kutta</source><translation>Метод Рунге-Кутты 4-го порядка</translation></message>
    <message><source>Random Number Generator</source><translation>Генератор случайных чисел</translation></message>
    <message><source>Strong Pseudo-Randomness</source><translation>Сильная псевдослучайность</translation></message>
    <message><source>Simple Pseudo-Randomness</source><translation>Простая псевдослучайность</translation></message>
    <message><source>Simple with Seed</source><translation>Простая с начальным значением</translation></message>
    <message><source>Monte-Carlo Simulation</source><translation>Метод Монте-Карло</translation></message>
    <message><source>Runs</source><translation>Прогоны</translation></message>
</context>
<context>
    <name>DiagramTable</name>
    <message><source>Are you sure you want to delete the current diagram?</source><translation>Вы действительно хотите удалить текущую диаграмму?</translation></message>
    <message><source>Hidden</source><translation>Скрыта</translation></message>
    <message><source>Name</source><translation>Имя</translation></message>
</context>
<context>
    <name>DiagramTableMenu</name>
    <message><source>Add New Diagram</source><translation>Добавить новую диаграмму</translation></message>
    <message><source>Rename Diagram...</source><translation>Переименовать диаграмму...</translation></message>
    <message><source>Delete Diagram...</source><translation>Удалить диаграмму...</translation></message>
    <message><source>Move to Left</source><translation>Переместить влево</translation></message>
    <message><source>Move to Right</source><translation>Переместить вправо</translation></message>
</context>
<context>
    <name>DiagramPage</name>
    <message><source>Diagram</source><translation>Диаграмма</translation></message>
    <message><source>Equations</source><translation>Уравнения</translation></message>
</context>
<context>
    <name>DesignPage</name>
    <message><source>&quot;%1&quot; is not a name.</source><translation>«%1» не является именем.</translation></message>
    <message><source>The name &quot;%1&quot; is reserved by the equation language.</source><translation>Имя «%1» зарезервировано языком уравнений.</translation></message>
    <message><source>The name &quot;%1&quot; is already used in this diagram.</source><translation>Имя «%1» уже используется в этой диаграмме.</translation></message>
    <message><source>The name &quot;%1&quot; cannot be given here.</source><translation>Имя «%1» здесь дать нельзя.</translation></message>
</context>
<context>
    <name>DesignToolBar</name>
    <message><source>Mouse Pointer</source><translation>Указатель мыши</translation></message>
    <message><source>Create an SFM Auxiliary</source><translation>Создать вспомогательную переменную</translation></message>
    <message><source>Create an SFM Stock</source><translation>Создать накопитель</translation></message>
    <message><source>Create an SFM Flow</source><translation>Создать поток</translation></message>
    <message><source>Create an SFM Link</source><translation>Создать связь</translation></message>
    <message><source>Create an SFM Reference</source><translation>Создать ссылку</translation></message>
    <message><source>Create a Result Chart</source><translation>Создать диаграмму результатов</translation></message>
    <message><source>Create a CLD Text Block</source><translation>Создать текстовый блок причинно-следственной диаграммы</translation></message>
    <message><source>Create a CLD Arrow</source><translation>Создать стрелку причинно-следственной диаграммы</translation></message>
</context>
</TS>
